#pragma once

#if defined(__SSE2__) || defined(_M_X64)
 #include <emmintrin.h>
 #define ZB_STEREO_LANES_SSE2 1
#else
 #define ZB_STEREO_LANES_SSE2 0
#endif

#include "sound/VectorLanes.h"

namespace zb
{
// The left and right sample of a stereo stage side by side, so that one instruction does the same
// step for both channels. Every operation is the plain IEEE one of its scalar twin, lane by lane
// (no fused multiply-add, no reordering), so a stage written with these gives the same bits as the
// same stage written channel by channel. Without SSE2 the lanes are two plain numbers.
#if ZB_STEREO_LANES_SSE2
struct FloatLanes
{
    __m128 v;

    static FloatLanes of (float left, float right) noexcept { return { _mm_setr_ps (left, right, 0.0f, 0.0f) }; }
    static FloatLanes both (float x) noexcept { return { _mm_set1_ps (x) }; }
    float left() const noexcept { return _mm_cvtss_f32 (v); }
    float right() const noexcept { return _mm_cvtss_f32 (_mm_shuffle_ps (v, v, _MM_SHUFFLE (1, 1, 1, 1))); }

    friend FloatLanes operator+ (FloatLanes a, FloatLanes b) noexcept { return { _mm_add_ps (a.v, b.v) }; }
    friend FloatLanes operator- (FloatLanes a, FloatLanes b) noexcept { return { _mm_sub_ps (a.v, b.v) }; }
    friend FloatLanes operator* (FloatLanes a, FloatLanes b) noexcept { return { _mm_mul_ps (a.v, b.v) }; }
};

struct DoubleLanes
{
    __m128d v;

    static DoubleLanes both (double x) noexcept { return { _mm_set1_pd (x) }; }
    static DoubleLanes of (double left, double right) noexcept { return { _mm_setr_pd (left, right) }; }
    double left() const noexcept { return _mm_cvtsd_f64 (v); }
    double right() const noexcept { return _mm_cvtsd_f64 (_mm_unpackhi_pd (v, v)); }

    friend DoubleLanes operator+ (DoubleLanes a, DoubleLanes b) noexcept { return { _mm_add_pd (a.v, b.v) }; }
    friend DoubleLanes operator- (DoubleLanes a, DoubleLanes b) noexcept { return { _mm_sub_pd (a.v, b.v) }; }
    friend DoubleLanes operator* (DoubleLanes a, DoubleLanes b) noexcept { return { _mm_mul_pd (a.v, b.v) }; }
};

inline DoubleLanes toDouble (FloatLanes x) noexcept { return { _mm_cvtps_pd (x.v) }; }
inline FloatLanes toFloat (DoubleLanes x) noexcept { return { _mm_cvtpd_ps (x.v) }; }
#else
struct FloatLanes
{
    float l, r;

    static FloatLanes of (float left, float right) noexcept { return { left, right }; }
    static FloatLanes both (float x) noexcept { return { x, x }; }
    float left() const noexcept { return l; }
    float right() const noexcept { return r; }

    friend FloatLanes operator+ (FloatLanes a, FloatLanes b) noexcept { return { a.l + b.l, a.r + b.r }; }
    friend FloatLanes operator- (FloatLanes a, FloatLanes b) noexcept { return { a.l - b.l, a.r - b.r }; }
    friend FloatLanes operator* (FloatLanes a, FloatLanes b) noexcept { return { a.l * b.l, a.r * b.r }; }
};

struct DoubleLanes
{
    double l, r;

    static DoubleLanes both (double x) noexcept { return { x, x }; }
    static DoubleLanes of (double left, double right) noexcept { return { left, right }; }
    double left() const noexcept { return l; }
    double right() const noexcept { return r; }

    friend DoubleLanes operator+ (DoubleLanes a, DoubleLanes b) noexcept { return { a.l + b.l, a.r + b.r }; }
    friend DoubleLanes operator- (DoubleLanes a, DoubleLanes b) noexcept { return { a.l - b.l, a.r - b.r }; }
    friend DoubleLanes operator* (DoubleLanes a, DoubleLanes b) noexcept { return { a.l * b.l, a.r * b.r }; }
};

inline DoubleLanes toDouble (FloatLanes x) noexcept { return { (double) x.l, (double) x.r }; }
inline FloatLanes toFloat (DoubleLanes x) noexcept { return { (float) x.l, (float) x.r }; }
#endif

// Two pairs side by side in four lanes, for stages that run two independent pairs at once: the
// first pair in the low lanes, the second in the high lanes.
inline Float4 twoPairs (FloatLanes low, FloatLanes high) noexcept
{
#if ZB_STEREO_LANES_SSE2
    return (Float4) _mm_movelh_ps (low.v, high.v);
#else
    return Float4 { low.left(), low.right(), high.left(), high.right() };
#endif
}

inline FloatLanes lowPairOf (Float4 x) noexcept
{
#if ZB_STEREO_LANES_SSE2
    return { (__m128) x };
#else
    return FloatLanes::of (x[0], x[1]);
#endif
}

inline FloatLanes highPairOf (Float4 x) noexcept
{
#if ZB_STEREO_LANES_SSE2
    return { _mm_movehl_ps ((__m128) x, (__m128) x) };
#else
    return FloatLanes::of (x[2], x[3]);
#endif
}
} // namespace zb
