#pragma once

// Timings of the back of the machine and the lessons: a sound card's scope worked out and drawn,
// the frames of a turn, and opening the lessons. Part of bench-editor.
void reportBackSide();
