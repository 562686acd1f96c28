// The arithmetic of our own sine, cosine and arc tangent: an exact argument reduction by the bits
// of 2/pi, and series kernels evaluated in double-double arithmetic (about 106 bits).
//
// Each result is the double nearest to a value computed in double-double arithmetic from an exactly
// reduced argument, so it is the correctly rounded result except when the true value lies within
// about 2^-70 of a halfway point, and never more than 1 ulp from it. Only +, -, *, / are used.
#include "sim/trig.h"

#include <cstdint>
#include <cstring>
#include <limits>

namespace trig {

namespace {

// A value as the unevaluated sum hi + lo with |lo| <= half an ulp of hi.
struct Pair {
    double hi;
    double lo;
};

Pair fast_two_sum(double a, double b) {  // |a| >= |b|
    const double sum = a + b;
    return {sum, b - (sum - a)};
}

Pair two_sum(double a, double b) {
    const double sum = a + b;
    const double b_part = sum - a;
    return {sum, (a - (sum - b_part)) + (b - b_part)};
}

// The halves of a double whose products are exact (Veltkamp's split); |a| stays far below 2^996 here.
Pair split(double a) {
    const double scaled = 134217729.0 * a;  // 2^27 + 1
    const double hi = scaled - (scaled - a);
    return {hi, a - hi};
}

Pair two_product(double a, double b) {
    const double product = a * b;
    const Pair x = split(a);
    const Pair y = split(b);
    return {product, ((x.hi * y.hi - product) + x.hi * y.lo + x.lo * y.hi) + x.lo * y.lo};
}

Pair add(Pair x, Pair y) {
    const Pair sum = two_sum(x.hi, y.hi);
    return fast_two_sum(sum.hi, sum.lo + (x.lo + y.lo));
}

Pair multiply(Pair x, Pair y) {
    const Pair product = two_product(x.hi, y.hi);
    return fast_two_sum(product.hi, product.lo + (x.hi * y.lo + x.lo * y.hi));
}

Pair divide(Pair n, Pair d) {
    const double first = n.hi / d.hi;
    const Pair rest = add(n, multiply(Pair{-first, 0}, d));
    return fast_two_sum(first, rest.hi / d.hi);
}

constexpr Pair half_pi{0x1.921fb54442d18p+0, 0x1.1a62633145c07p-54};

// Below this magnitude sin x and atan x round to x, and cos x to 1.
constexpr double negligible = 0x1p-27;

// 2/pi in binary, 64 bits a word, most significant first: enough bits to reduce any double exactly.
constexpr uint64_t two_over_pi_bits[] = {
    0xA2F9836E4E441529, 0xFC2757D1F534DDC0, 0xDB6295993C439041, 0xFE5163ABDEBBC561, 0xB7246E3A424DD2E0,
    0x06492EEA09D1921C, 0xFE1DEB1CB129A73E, 0xE88235F52EBB4484, 0xE99C7026B45F7E41, 0x3991D639835339F4,
    0x9C845F8BBDF9283B, 0x1FF897FFDE05980F, 0xEF2F118B5A0A6D1F, 0x6D367ECF27CB09B7, 0x4F463F669E5FEA2D,
    0x7527BAC7EBE5F17B, 0x3D0739F78A5292EA, 0x6BFB5FB11F8D5D08, 0x56033046FC7B6BAB, 0xF0CFBC209AF4361D,
    0xA9E391615EE61B08, 0x6599855F14A06840, 0x8DFFD8804D732731, 0x06061556CA73A8C9,
};
constexpr int two_over_pi_words = sizeof two_over_pi_bits / sizeof two_over_pi_bits[0];

// 64 bits of 2/pi from the bit after the point numbered first (the first one is 1).
uint64_t two_over_pi_window(int first) {
    const int word = (first - 1) / 64;
    const int shift = (first - 1) % 64;
    const uint64_t high = word < two_over_pi_words ? two_over_pi_bits[word] : 0;
    const uint64_t low = word + 1 < two_over_pi_words ? two_over_pi_bits[word + 1] : 0;
    return shift == 0 ? high : (high << shift) | (low >> (64 - shift));
}

// The full 128-bit product of two 64-bit numbers, from 32-bit halves (no compiler's wide type).
void multiply_wide(uint64_t a, uint64_t b, uint64_t& high, uint64_t& low) {
    const uint64_t a_low = a & 0xFFFFFFFFu, a_high = a >> 32;
    const uint64_t b_low = b & 0xFFFFFFFFu, b_high = b >> 32;
    const uint64_t low_low = a_low * b_low;
    const uint64_t high_low = a_high * b_low;
    const uint64_t low_high = a_low * b_high;
    const uint64_t high_high = a_high * b_high;
    const uint64_t middle = (low_low >> 32) + (high_low & 0xFFFFFFFFu) + (low_high & 0xFFFFFFFFu);
    low = (middle << 32) | (low_low & 0xFFFFFFFFu);
    high = high_high + (high_low >> 32) + (low_high >> 32) + (middle >> 32);
}

// The 64 bits of a 5-word number (most significant word first) below bit position top, where bit 0
// is the lowest of the last word; bits below the number's end read as zeros.
uint64_t bits_below(const uint64_t (&number)[5], int top) {
    const auto word_from_bottom = [&number](int index) -> uint64_t {
        return index >= 0 && index < 5 ? number[4 - index] : 0;
    };
    const int lowest = top - 64;
    if (lowest < 0) return -lowest >= 64 ? 0 : word_from_bottom(0) << -lowest;
    const int shift = lowest % 64;
    const uint64_t low = word_from_bottom(lowest / 64) >> shift;
    return shift == 0 ? low : low | (word_from_bottom(lowest / 64 + 1) << (64 - shift));
}

// x = quadrant * pi/2 + r with |r| <= pi/4, for finite x of magnitude above pi/4. The reduction
// multiplies the exact integer significand of x by the bits of 2/pi that matter at its exponent,
// so that even an x close to a multiple of pi/2 keeps all the bits of its remainder.
void reduce(double x, int& quadrant, Pair& r) {
    uint64_t bits = 0;
    std::memcpy(&bits, &x, sizeof bits);
    const uint64_t significand = (bits & 0xFFFFFFFFFFFFFu) | (uint64_t{1} << 52);
    const int exponent = static_cast<int>((bits >> 52) & 0x7FF) - 1075;  // x = significand * 2^exponent

    // Bits of 2/pi before this one add multiples of 4 to x * 2/pi, which the quadrant ignores.
    const int first = exponent - 1 > 1 ? exponent - 1 : 1;
    uint64_t product[5] = {0, 0, 0, 0, 0};
    for (int word = 3; word >= 0; --word) {
        uint64_t high = 0, low = 0;
        multiply_wide(significand, two_over_pi_window(first + 64 * word), high, low);
        // Add high:low into the product at word + 1 (low) and word (high), carrying upwards.
        uint64_t sum = product[word + 1] + low;
        uint64_t carry = sum < low ? 1 : 0;
        product[word + 1] = sum;
        sum = product[word] + high;
        const uint64_t carry_high = sum < high ? 1 : 0;
        product[word] = sum + carry;
        carry = carry_high + (product[word] < sum ? 1 : 0);
        for (int above = word - 1; above >= 0 && carry != 0; --above) {
            product[above] += carry;
            carry = product[above] == 0 ? 1 : 0;
        }
    }
    // The product is x * 2/pi scaled by 2^point.
    const int point = first + 255 - exponent;
    quadrant = static_cast<int>(bits_below(product, point + 2) >> 62);
    uint64_t fraction[3] = {bits_below(product, point), bits_below(product, point - 64),
                            bits_below(product, point - 128)};
    double sign = 1;
    if ((fraction[0] >> 63) != 0) {  // at least one half: the next quadrant, and r below zero
        quadrant = (quadrant + 1) & 3;
        sign = -1;
        // 1 - fraction, in 192-bit two's complement.
        uint64_t carry = 1;
        for (int word = 2; word >= 0; --word) {
            fraction[word] = ~fraction[word] + carry;
            carry = (carry != 0 && fraction[word] == 0) ? 1 : 0;
        }
    }
    // The fraction as a pair: each word in two exact pieces, added from the smallest up.
    constexpr double word_scales[] = {0x1p-64, 0x1p-128, 0x1p-192};
    double pieces[6];
    for (int word = 0; word < 3; ++word) {
        pieces[2 * word] = static_cast<double>(fraction[word] >> 11) * (word_scales[word] * 0x1p11);
        pieces[2 * word + 1] = static_cast<double>(fraction[word] & 0x7FF) * word_scales[word];
    }
    double high = pieces[5];
    double low = 0;
    for (int i = 4; i >= 0; --i) {
        const Pair sum = two_sum(pieces[i], high);
        high = sum.hi;
        low += sum.lo;
    }
    const Pair turn = fast_two_sum(high, low);
    r = multiply(Pair{sign * turn.hi, sign * turn.lo}, half_pi);
}

// sin r / r and cos r as series in s = r * r, for |r| <= pi/4: the leading terms in pairs, the
// small ones in doubles. Each series is cut where its next term falls below 2^-85.
Pair sine_kernel(Pair r) {
    const Pair s = multiply(r, r);
    constexpr double small_terms[] = {
        0x1.71de3a556c734p-19,  -0x1.ae64567f544e4p-26, 0x1.6124613a86d09p-33, -0x1.ae7f3e733b81fp-41,
        0x1.952c77030ad4ap-49,  -0x1.2f49b46814157p-57, 0x1.71b8ef6dcf572p-66, -0x1.761b41316381ap-75,
        0x1.3f3ccdd165fa9p-84,
    };  // 1/9!, -1/11!, ... 1/25!
    double tail = 0;
    for (int k = sizeof small_terms / sizeof small_terms[0] - 1; k >= 0; --k) tail = tail * s.hi + small_terms[k];
    Pair sum{tail, 0};
    sum = add(multiply(sum, s), Pair{-0x1.a01a01a01a01ap-13, -0x1.a01a01a01a01ap-73});  // -1/7!
    sum = add(multiply(sum, s), Pair{0x1.1111111111111p-7, 0x1.1111111111111p-63});     // 1/5!
    sum = add(multiply(sum, s), Pair{-0x1.5555555555555p-3, -0x1.5555555555555p-57});   // -1/3!
    sum = add(multiply(sum, s), Pair{1, 0});
    return multiply(r, sum);
}

Pair cosine_kernel(Pair r) {
    const Pair s = multiply(r, r);
    constexpr double small_terms[] = {
        -0x1.27e4fb7789f5cp-22, 0x1.1eed8eff8d898p-29, -0x1.93974a8c07c9dp-37, 0x1.ae7f3e733b81fp-45,
        -0x1.6827863b97d97p-53, 0x1.e542ba4020225p-62, -0x1.0ce396db7f853p-70, 0x1.f2cf01972f578p-80,
        -0x1.88e85fc6a4e5ap-89,
    };  // -1/10!, 1/12!, ... -1/26!
    double tail = 0;
    for (int k = sizeof small_terms / sizeof small_terms[0] - 1; k >= 0; --k) tail = tail * s.hi + small_terms[k];
    Pair sum{tail, 0};
    sum = add(multiply(sum, s), Pair{0x1.a01a01a01a01ap-16, 0x1.a01a01a01a01ap-76});   // 1/8!
    sum = add(multiply(sum, s), Pair{-0x1.6c16c16c16c17p-10, 0x1.f49f49f49f49fp-65});  // -1/6!
    sum = add(multiply(sum, s), Pair{0x1.5555555555555p-5, 0x1.5555555555555p-59});    // 1/4!
    sum = add(multiply(sum, s), Pair{-0.5, 0});
    return add(multiply(sum, s), Pair{1, 0});
}

// atan v / v as a series in s = v * v, for |v| <= 1/32.
Pair arc_tangent_kernel(Pair v) {
    const Pair s = multiply(v, v);
    constexpr double small_terms[] = {
        -0x1.2492492492492p-3, 0x1.c71c71c71c71cp-4, -0x1.745d1745d1746p-4,
        0x1.3b13b13b13b14p-4,  -0x1.1111111111111p-4, 0x1.e1e1e1e1e1e1ep-5, -0x1.af286bca1af28p-5,
    };  // -1/7, 1/9, ... -1/19
    double tail = 0;
    for (int k = sizeof small_terms / sizeof small_terms[0] - 1; k >= 0; --k) tail = tail * s.hi + small_terms[k];
    Pair sum{tail, 0};
    sum = add(multiply(sum, s), Pair{0x1.999999999999ap-3, -0x1.999999999999ap-57});   // 1/5
    sum = add(multiply(sum, s), Pair{-0x1.5555555555555p-2, -0x1.5555555555555p-56});  // -1/3
    sum = add(multiply(sum, s), Pair{1, 0});
    return multiply(v, sum);
}

// atan(j / 16) for j = 0 ... 16.
constexpr Pair arc_tangent_steps[] = {
    {0, 0},
    {0x1.ff55bb72cfdeap-5, -0x1.c934d86d23f1dp-60},
    {0x1.fd5ba9aac2f6ep-4, -0x1.cd37686760c17p-59},
    {0x1.7b97b4bce5b02p-3, 0x1.347b0b4f881cap-58},
    {0x1.f5b75f92c80ddp-3, 0x1.8ab6e3cf7afbdp-57},
    {0x1.362773707ebccp-2, -0x1.963a544b672d8p-57},
    {0x1.6f61941e4def1p-2, -0x1.c63aae6f6e918p-56},
    {0x1.a64eec3cc23fdp-2, -0x1.24dec1b50b7ffp-56},
    {0x1.dac670561bb4fp-2, 0x1.a2b7f222f65e2p-56},
    {0x1.0657e94db30d0p-1, -0x1.d5b495f6349e6p-56},
    {0x1.1e00babdefeb4p-1, -0x1.928df287a668fp-58},
    {0x1.345f01cce37bbp-1, 0x1.1021137c71102p-55},
    {0x1.4978fa3269ee1p-1, 0x1.2419a87f2a458p-56},
    {0x1.5d58987169b18p-1, 0x1.0028e4bc5e7cap-57},
    {0x1.700a7c5784634p-1, -0x1.8c34d25aadef6p-56},
    {0x1.819d0b7158a4dp-1, -0x1.bf76229d3b917p-56},
    {0x1.921fb54442d18p-1, 0x1.1a62633145c07p-55},
};

bool is_nan(double x) { return x != x; }

}  // namespace

double sin(double x) {
    if (is_nan(x) || x - x != 0) return std::numeric_limits<double>::quiet_NaN();  // NaN or infinite
    const double magnitude = x < 0 ? -x : x;
    if (magnitude < negligible) return x;
    int quadrant = 0;
    Pair r{magnitude, 0};
    if (magnitude > 0x1.921fb54442d18p-1) reduce(magnitude, quadrant, r);
    const Pair value = (quadrant & 1) == 0 ? sine_kernel(r) : cosine_kernel(r);
    const double result = quadrant >= 2 ? -value.hi : value.hi;
    return x < 0 ? -result : result;
}

double cos(double x) {
    if (is_nan(x) || x - x != 0) return std::numeric_limits<double>::quiet_NaN();
    const double magnitude = x < 0 ? -x : x;
    if (magnitude < negligible) return 1;
    int quadrant = 0;
    Pair r{magnitude, 0};
    if (magnitude > 0x1.921fb54442d18p-1) reduce(magnitude, quadrant, r);
    const Pair value = (quadrant & 1) == 0 ? cosine_kernel(r) : sine_kernel(r);
    return quadrant == 1 || quadrant == 2 ? -value.hi : value.hi;
}

double atan(double x) {
    if (is_nan(x)) return x;
    const double magnitude = x < 0 ? -x : x;
    if (magnitude < negligible) return x;
    Pair angle{};
    if (magnitude > 0x1p60) {
        // atan x = pi/2 - 1/x, the rest being far below the last bit.
        angle = add(half_pi, Pair{-1 / magnitude, 0});
    } else {
        // Beyond 1, atan x = pi/2 - atan(1/x); 1/x as a pair from the exact remainder of the division.
        Pair t{magnitude, 0};
        if (magnitude > 1) {
            const double quotient = 1 / magnitude;
            const Pair back = two_product(quotient, magnitude);
            t = fast_two_sum(quotient, ((1 - back.hi) - back.lo) / magnitude);
        }
        // atan t = atan c + atan((t - c) / (1 + t c)) with c the nearest sixteenth.
        const int step = static_cast<int>(t.hi * 16 + 0.5);
        const double c = step / 16.0;
        const Pair v = divide(add(t, Pair{-c, 0}), add(Pair{1, 0}, multiply(t, Pair{c, 0})));
        angle = add(arc_tangent_steps[step], arc_tangent_kernel(v));
        if (magnitude > 1) angle = add(half_pi, Pair{-angle.hi, -angle.lo});
    }
    return x < 0 ? -angle.hi : angle.hi;
}

}  // namespace trig
