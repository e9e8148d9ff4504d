/*
 * Holds the built-in kits as fixed data: each entry pairs a kit name with a list of parameter ids
 * and the values that kit sets for them. There are ten kits, and the first, "Warehouse 909", lists
 * no values at all. The list is built once and handed out by reference, so callers read it without
 * copying. The ids are plain strings, so nothing at compile time checks them against real
 * parameter names, and a misspelled id still compiles.
 */
#include "storage/Presets.h"

namespace zb
{
// The vector is a function-local static, so C++ builds it on the first call, only once even when
// two threads make that call together, and destroys it at program exit. Entries keep the order
// written here, so an index into the vector names the same kit on every call. Choices count from
// 0: "lt_type" 2.0 picks the third choice. A switch set to 0.0, as "fx_drive_on" is in "Minimal
// Glass", is written out as off rather than left out.
const std::vector<FactoryKit>& factoryKits()
{
    // Values in the parameters' own units; choices and switches by index (0 off, 1 on).
    static const std::vector<FactoryKit> kits {
        { "Warehouse 909", {} },
        { "Deep Velvet",
          {
              { "bd_tune", -2.0f }, { "bd_decay", 60.0f }, { "bd_tone", 25.0f }, { "bd_cutoff", 6000.0f }, { "sd_tune", -1.0f },
              { "sd_tone", 40.0f }, { "sd_cutoff", 7000.0f }, { "cp_tone", 62.0f }, { "cp_decay", 55.0f }, { "cp_cutoff", 7500.0f },
              { "ch_cutoff", 9000.0f }, { "ch_decay", 28.0f }, { "oh_decay", 55.0f }, { "oh_cutoff", 9000.0f }, { "rd_tone", 65.0f },
              { "rd_cutoff", 9000.0f }, { "rs_tone", 35.0f }, { "fx_space_on", 1.0f }, { "fx_space_amount", 50.0f }, { "fx_space_size", 62.0f },
              { "fx_space_tone", 38.0f }, { "fx_drive_amount", 30.0f }, { "fx_drive_tone", 35.0f },
          } },
        { "Berlin Concrete",
          {
              { "bd_tune", -3.0f }, { "bd_decay", 70.0f }, { "bd_drive", 55.0f }, { "bd_tone", 70.0f }, { "ch_tone", 70.0f },
              { "ch_decay", 22.0f }, { "oh_decay", 35.0f }, { "rs_tone", 70.0f }, { "rs_decay", 30.0f }, { "cp_decay", 35.0f },
              { "cp_tone", 30.0f }, { "lt_tune", -4.0f }, { "mt_tune", -4.0f }, { "ht_tune", -4.0f }, { "fx_drive_amount", 65.0f },
              { "fx_drive_tone", 55.0f }, { "fx_space_on", 1.0f }, { "fx_space_amount", 30.0f }, { "fx_space_size", 35.0f },
          } },
        { "Detroit Chrome",
          {
              { "bd_tune", 1.0f }, { "bd_decay", 40.0f }, { "bd_tone", 60.0f }, { "sd_tune", 2.0f }, { "sd_tone", 65.0f },
              { "lt_tone", 60.0f }, { "mt_tone", 60.0f }, { "ht_tone", 60.0f }, { "lt_decay", 55.0f }, { "mt_decay", 55.0f },
              { "ht_decay", 55.0f }, { "rd_tone", 70.0f }, { "rd_decay", 45.0f }, { "rd_level", 27.0f }, { "ch_tone", 65.0f },
              { "fx_echo_on", 1.0f }, { "fx_echo_time", 3.0f }, { "fx_echo_feedback", 35.0f }, { "fx_echo_amount", 45.0f }, { "fx_drive_amount", 40.0f },
          } },
        { "Tape Jack",
          {
              { "bd_decay", 45.0f }, { "bd_drive", 40.0f }, { "sd_tone", 70.0f }, { "sd_decay", 40.0f }, { "ch_decay", 25.0f },
              { "ch_cutoff", 11000.0f }, { "oh_cutoff", 11000.0f }, { "cp_decay", 40.0f }, { "fx_drive_amount", 70.0f }, { "fx_drive_tone", 40.0f },
              { "fx_echo_on", 1.0f }, { "fx_echo_time", 2.0f }, { "fx_echo_feedback", 30.0f }, { "fx_echo_amount", 40.0f },
          } },
        { "Dusty Garage",
          {
              { "bd_tune", -1.0f }, { "bd_decay", 35.0f }, { "bd_tone", 35.0f }, { "sd_tune", 3.0f }, { "sd_tone", 50.0f },
              { "sd_decay", 35.0f }, { "rs_tone", 40.0f }, { "ch_decay", 20.0f }, { "ch_tone", 40.0f }, { "oh_decay", 30.0f },
              { "fx_crush_on", 1.0f }, { "fx_crush_bits", 10.0f }, { "fx_crush_rate", 14000.0f }, { "fx_crush_mix", 70.0f }, { "fx_drive_amount", 45.0f },
              { "fx_drive_tone", 40.0f },
          } },
        { "Acid Basement",
          {
              { "bd_decay", 55.0f }, { "bd_tone", 65.0f }, { "bd_drive", 50.0f }, { "sd_tone", 75.0f }, { "sd_decay", 50.0f },
              { "cp_decay", 60.0f }, { "cp_tone", 50.0f }, { "ch_decay", 18.0f }, { "ch_tone", 60.0f }, { "fx_drive_amount", 75.0f },
              { "fx_drive_tone", 60.0f }, { "fx_crush_on", 1.0f }, { "fx_crush_bits", 8.0f }, { "fx_crush_rate", 9000.0f }, { "fx_crush_mix", 40.0f },
          } },
        { "Minimal Glass",
          {
              { "bd_tune", 2.0f }, { "bd_decay", 30.0f }, { "bd_tone", 40.0f }, { "rs_tone", 75.0f }, { "rs_decay", 25.0f },
              { "rs_level", 65.0f }, { "lt_tune", 4.0f }, { "mt_tune", 4.0f }, { "ht_tune", 4.0f }, { "lt_tone", 30.0f },
              { "mt_tone", 30.0f }, { "ht_tone", 30.0f }, { "lt_decay", 35.0f }, { "mt_decay", 35.0f }, { "ht_decay", 35.0f },
              { "ch_decay", 15.0f }, { "ch_tone", 80.0f }, { "oh_decay", 25.0f }, { "oh_tone", 75.0f }, { "cy_level", 35.0f },
              { "rd_tone", 80.0f }, { "rd_level", 28.0f }, { "fx_drive_on", 0.0f }, { "fx_echo_on", 1.0f }, { "fx_echo_time", 3.0f },
              { "fx_echo_feedback", 45.0f }, { "fx_echo_amount", 55.0f }, { "fx_space_on", 1.0f }, { "fx_space_amount", 35.0f }, { "fx_space_size", 50.0f },
              { "fx_space_tone", 70.0f },
          } },
        { "Afro Machine",
          {
              { "lt_type", 1.0f }, { "mt_type", 1.0f }, { "ht_type", 2.0f }, { "rs_type", 1.0f }, { "lt_decay", 55.0f },
              { "mt_decay", 50.0f }, { "ht_decay", 45.0f }, { "lt_tone", 35.0f }, { "mt_tone", 45.0f }, { "ht_tone", 55.0f },
              { "lt_pan", -25.0f }, { "mt_pan", 15.0f }, { "ht_pan", 30.0f }, { "rs_level", 55.0f }, { "rs_pan", -15.0f },
              { "bd_decay", 50.0f }, { "bd_tone", 35.0f }, { "ch_decay", 22.0f }, { "ch_tone", 40.0f }, { "fx_space_on", 1.0f },
              { "fx_space_amount", 45.0f }, { "fx_space_size", 50.0f }, { "fx_drive_amount", 40.0f }, { "fx_drive_tone", 40.0f },
          } },
        { "Cowbell Carnival",
          {
              { "lt_type", 2.0f }, { "mt_type", 2.0f }, { "ht_type", 2.0f }, { "rs_type", 2.0f }, { "rs_tone", 55.0f },
              { "rs_decay", 45.0f }, { "rs_level", 48.0f }, { "rs_pan", 20.0f }, { "lt_pan", -30.0f }, { "ht_pan", 30.0f },
              { "bd_tone", 60.0f }, { "sd_tone", 65.0f }, { "fx_echo_on", 1.0f }, { "fx_echo_time", 1.0f }, { "fx_echo_feedback", 35.0f },
              { "fx_echo_amount", 40.0f }, { "fx_drive_amount", 50.0f },
          } },
    };
    // The same object comes back on every call, so a kept reference stays valid and two calls give
    // the same address. Being const, it cannot be changed through that reference.
    return kits;
}
} // namespace zb
