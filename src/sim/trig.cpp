// The arithmetic of our own sine, cosine and arc tangent, in two paths that give the same doubles.
//
// The exact path: an exact argument reduction by the bits of 2/pi, and series kernels evaluated in
// double-double arithmetic (about 106 bits). Each of its results is the double nearest to a value
// computed in double-double arithmetic from an exactly reduced argument, so it is the correctly
// rounded result except when the true value lies within about 2^-70 of a halfway point, and never
// more than 1 ulp from it.
//
// The fast path, for the angles and ratios the program meets: a short reduction by pi/2 in three
// parts, and tables of the functions at steps with short series for the rest, good to about 2^-64
// of the result. Its result is taken only when every value within fast_error of it rounds to the
// same double, which is then the correctly rounded result and so the exact path's result too;
// otherwise (about one call in three hundred) the exact path decides. Only +, -, *, / are used.
#include "sim/trig.h"

#include <cmath>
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

bool is_nan(double x) { return x != x; }

// The fast path.

// Beyond this magnitude sine and cosine take the exact path: the short reduction holds for
// multiples of pi/2 below 2^6 only.
constexpr double fast_reduction_limit = 0x1p5;
// Nearer than this to a multiple of pi/2 the short reduction keeps too few bits of the remainder.
constexpr double fast_reduction_nearest = 0x1p-30;
// Beyond this magnitude the arc tangent takes the exact path, as its own reduction does.
constexpr double fast_arc_tangent_limit = 0x1p60;
// What the fast path's value may differ from the exact path's, relative to the result: the two
// differ by less than 2^-65 over millions of arguments, and the exact path's own error is below 2^-70.
constexpr double fast_error = 0x1p-62;

constexpr double two_over_pi = 0x1.45f306dc9c883p-1;
// pi/2 in three parts; the first two have 47 bits, so that their multiples by a count below 2^6 are exact.
constexpr double half_pi_1 = 0x1.921fb54442d00p+0;
constexpr double half_pi_2 = 0x1.8469898cc5140p-48;
constexpr double half_pi_3 = 0x1.80dc1cd129025p-95;

// The steps of the sine and cosine tables.
constexpr double table_step = 1.0 / 64;
struct SineCosinePair {
    Pair sine;
    Pair cosine;
};
// sin(j / 64) and cos(j / 64) for j = 0 ... 51, just past pi/4.
constexpr SineCosinePair sine_cosine_steps[] = {
    {{0, 0}, {0x1.0000000000000p+0, 0}},
    {{0x1.fffaaaaeeeed5p-7, -0x1.2ab639a9f0776p-63}, {0x1.fff000155549fp-1, 0x1.28a28a03a5ef3p-55}},
    {{0x1.ffeaaaeeee86fp-6, -0x1.cd406fb224ae2p-60}, {0x1.ffc00155527d3p-1, -0x1.3b54492d89b5bp-55}},
    {{0x1.7fdc01032fba9p-5, -0x1.599bdf46e997ap-59}, {0x1.ff7006bfdf99fp-1, -0x1.8b3b560648d5fp-56}},
    {{0x1.ffaaaeeed4edbp-5, -0x1.2d16d32684b69p-59}, {0x1.ff0015549f4d3p-1, 0x1.328387b99426fp-55}},
    {{0x1.3facb12d1755bp-4, -0x1.921915299468bp-58}, {0x1.fe7034129ef6fp-1, -0x1.cbf4337c96f97p-57}},
    {{0x1.7f701032550e4p-4, 0x1.afc2d1800501ap-60}, {0x1.fdc06bf7e6b9bp-1, 0x1.31902b535f8dbp-55}},
    {{0x1.bf1b78568391dp-4, 0x1.e91841dea4cc8p-58}, {0x1.fcf0c800e99b1p-1, 0x1.ea3d786d186acp-57}},
    {{0x1.feaaeee86ee36p-4, -0x1.afcb2bcc6f03bp-59}, {0x1.fc015527d5bd3p-1, 0x1.b68f35094efb8p-55}},
    {{0x1.1f0d3d7afceafp-3, -0x1.6ef95099769a5p-57}, {0x1.faf22263c4bd3p-1, -0x1.52ace133a2769p-58}},
    {{0x1.3eb312c5d66cbp-3, 0x1.47d666b66cb91p-57}, {0x1.f9c340a7cc428p-1, 0x1.c5b6b063b7462p-55}},
    {{0x1.5e44fcfa126f3p-3, -0x1.6f443063f89b6p-57}, {0x1.f874c2e1eecf6p-1, -0x1.c6514e1332b16p-55}},
    {{0x1.7dc102fbaf2b5p-3, 0x1.5ab50e23c97c3p-59}, {0x1.f706bdf9ece1cp-1, -0x1.698c80c36dcb4p-55}},
    {{0x1.9d252d0cec312p-3, 0x1.9c43d80b1137dp-58}, {0x1.f57948cff6797p-1, 0x1.e3a0d3e03b1d4p-57}},
    {{0x1.bc6f84edc6199p-3, 0x1.9c1a56a7b0cabp-57}, {0x1.f3cc7c3b3d16ep-1, -0x1.21a3ad28a3494p-57}},
    {{0x1.db9e15fb5a5d0p-3, -0x1.32e20d6cc6fc2p-57}, {0x1.f20073086649fp-1, 0x1.b940416c1984bp-56}},
    {{0x1.faaeed4f31577p-3, -0x1.15d88508e32b8p-57}, {0x1.f01549f7deea1p-1, 0x1.d3c1e99e5cafdp-55}},
    {{0x1.0cd00cef36436p-2, -0x1.9fb0a0c93e2b4p-56}, {0x1.ee0b1fbc0f11cp-1, -0x1.bfd2380bbc3b1p-59}},
    {{0x1.1c37d64c6b876p-2, 0x1.46076fe0dcff4p-56}, {0x1.ebe214f76efa8p-1, -0x1.02f9f12ba543ep-55}},
    {{0x1.2b8ddc43eb49fp-2, 0x1.1553899f2d807p-57}, {0x1.e99a4c3a7cd83p-1, -0x1.2264b1bc53ce8p-55}},
    {{0x1.3ad129769d3d8p-2, 0x1.03d550487839ap-63}, {0x1.e733ea0193d40p-1, -0x1.6428b3546ce13p-55}},
    {{0x1.4a00c9b0f3d20p-2, 0x1.823ba6bb08eadp-56}, {0x1.e4af14b2a449cp-1, -0x1.68ca02e8a6833p-55}},
    {{0x1.591bc9fa2f597p-2, 0x1.7c74bac3fe0cbp-57}, {0x1.e20bf49acd6c1p-1, -0x1.660aec7ef636bp-58}},
    {{0x1.682138a38d7f7p-2, -0x1.d889202444aadp-56}, {0x1.df4ab3ebd875ep-1, -0x1.e2d8a7e6736c4p-55}},
    {{0x1.7710255764214p-2, -0x1.6ead7314bb6cep-57}, {0x1.dc6b7eb995912p-1, 0x1.4b364776dcd35p-58}},
    {{0x1.85e7a12826949p-2, 0x1.8a40e9b5face0p-56}, {0x1.d96e82f71a9dcp-1, 0x1.ff61bd5d2039dp-55}},
    {{0x1.94a6be9f546c5p-2, -0x1.69ce13e683f58p-56}, {0x1.d653f073e4040p-1, -0x1.76236434bec37p-55}},
    {{0x1.a34c91cc50ccap-2, -0x1.a310e3b50cecdp-58}, {0x1.d31bf8d8d7c06p-1, 0x1.e60dd3089cbddp-56}},
    {{0x1.b1d8305321617p-2, -0x1.ae242cb99f519p-56}, {0x1.cfc6cfa52ad9fp-1, 0x1.8b5b5508f2a0dp-55}},
    {{0x1.c048b17b140a3p-2, 0x1.19fe6757e9fa7p-57}, {0x1.cc54aa2b2972ep-1, 0x1.4ee162ba83a98p-57}},
    {{0x1.ce9d2e3d4a51fp-2, -0x1.2fc8a12dae298p-57}, {0x1.c8c5bf8ce1a84p-1, 0x1.ab3d1a1590123p-56}},
    {{0x1.dcd4c15329c9ap-2, 0x1.0d4c6e171fd9ap-56}, {0x1.c51a48b8b175ep-1, -0x1.1bbb43b9aa880p-57}},
    {{0x1.eaee8744b05f0p-2, -0x1.789b43c9b027dp-58}, {0x1.c1528065b7d50p-1, -0x1.892111312e828p-55}},
    {{0x1.f8e99e76abc97p-2, 0x1.9d950af2d00a3p-58}, {0x1.bd6ea310294f5p-1, 0x1.31bbcc88c109dp-56}},
    {{0x1.0362939c69955p-1, -0x1.2d8cd78397b01p-55}, {0x1.b96eeef58840ep-1, 0x1.45a3cc78fade0p-58}},
    {{0x1.0a4021e9e1001p-1, -0x1.6f643a13914f6p-55}, {0x1.b553a410c104ep-1, 0x1.8ff7947027a15p-58}},
    {{0x1.110d0c4b69c3bp-1, 0x1.d918998809981p-55}, {0x1.b11d04162a4c6p-1, 0x1.1dd561efbc0c2p-56}},
    {{0x1.17c8e5f2eedb0p-1, 0x1.35e57102e2488p-57}, {0x1.accb526f69de5p-1, 0x1.8fb6a8dd6b6ccp-55}},
    {{0x1.1e7343236574cp-1, 0x1.22a3fa4f41d5ap-56}, {0x1.a85ed4373e02dp-1, 0x1.9be06385ec792p-57}},
    {{0x1.250bb93788bbbp-1, 0x1.ea3d02457bccep-56}, {0x1.a3d7d0352bdcfp-1, -0x1.68dbaeca19669p-55}},
    {{0x1.2b91dea88421ep-1, -0x1.fa371db216ab0p-55}, {0x1.9f368ed912f85p-1, -0x1.1d200c5791606p-55}},
    {{0x1.32054b148bc4fp-1, 0x1.f6b42095a135bp-55}, {0x1.9a7b5a36a6514p-1, 0x1.722cfcc9fa7a9p-55}},
    {{0x1.386597456282bp-1, -0x1.10fada93b07a8p-56}, {0x1.95a67e00cb1fdp-1, -0x1.0befda21f862dp-55}},
    {{0x1.3eb25d36cd53ap-1, -0x1.be570e1570fc0p-58}, {0x1.90b84784ddaf7p-1, -0x1.0feb10ab93b87p-56}},
    {{0x1.44eb381cf386bp-1, -0x1.3ed6c1e6a5505p-55}, {0x1.8bb105a5dc900p-1, 0x1.863e03e9474c1p-55}},
    {{0x1.4b0fc46aab761p-1, 0x1.0da05738cc59cp-61}, {0x1.869108d77a6c6p-1, 0x1.338ffe2bfe9ddp-56}},
    {{0x1.511f9fd7b351cp-1, -0x1.5c0e861c48831p-55}, {0x1.8158a31916d5dp-1, -0x1.de8b90b8228dep-57}},
    {{0x1.571a6966d59b3p-1, 0x1.c843b4d0fb197p-58}, {0x1.7c0827f09e54fp-1, -0x1.c73d6d72aee68p-57}},
    {{0x1.5cffc16bf8f0dp-1, 0x1.96cb370eb578ap-55}, {0x1.769fec655211fp-1, -0x1.827d5cf8c68c5p-57}},
    {{0x1.62cf49921ac79p-1, -0x1.edd9855b6241ap-55}, {0x1.712046fa77678p-1, 0x1.425b0a5029c81p-55}},
    {{0x1.6888a4e134b2fp-1, -0x1.6b7d37644d5e6p-55}, {0x1.6b898fa9efb5dp-1, 0x1.15ac786ccf4b2p-56}},
    {{0x1.6e2b77c40bde1p-1, -0x1.0e729857fad53p-56}, {0x1.65dc1fdeb8cbap-1, -0x1.97c1b47337c77p-58}},
};
constexpr int sine_cosine_step_count = sizeof sine_cosine_steps / sizeof sine_cosine_steps[0];

// atan(j / 64) for j = 0 ... 64; the exact path steps by sixteenths, every fourth of them.
constexpr Pair arc_tangent_steps[] = {
    {0, 0},
    {0x1.fff555bbb729bp-7, -0x1.220c39d4dff50p-61},
    {0x1.ffd55bba97625p-6, -0x1.5ec431444912cp-60},
    {0x1.7fb818430da2ap-5, -0x1.86ef8f794f105p-63},
    {0x1.ff55bb72cfdeap-5, -0x1.c934d86d23f1dp-60},
    {0x1.3f59f0e7c559dp-4, 0x1.ac4ce285df847p-58},
    {0x1.7ee182602f10fp-4, -0x1.cfb654c0c3d98p-58},
    {0x1.be39ebe6f07c3p-4, 0x1.f7b8f29a05987p-58},
    {0x1.fd5ba9aac2f6ep-4, -0x1.cd37686760c17p-59},
    {0x1.1e1fafb043727p-3, -0x1.b485914dacf8cp-59},
    {0x1.3d6eee8c6626cp-3, 0x1.61a3b0ce9281bp-57},
    {0x1.5c9811e3ec26ap-3, -0x1.054ab2c010f3dp-58},
    {0x1.7b97b4bce5b02p-3, 0x1.347b0b4f881cap-58},
    {0x1.9a6a8e96c8626p-3, 0x1.cf601e7b4348ep-59},
    {0x1.b90d7529260a2p-3, 0x1.17b10d2e0e5abp-61},
    {0x1.d77d5df205736p-3, 0x1.c648d1534597ep-57},
    {0x1.f5b75f92c80ddp-3, 0x1.8ab6e3cf7afbdp-57},
    {0x1.09dc597d86362p-2, 0x1.62e47390cb865p-56},
    {0x1.18bf5a30bf178p-2, 0x1.30ca4748b1bf9p-57},
    {0x1.278372057ef46p-2, -0x1.077cdd36dfc81p-56},
    {0x1.362773707ebccp-2, -0x1.963a544b672d8p-57},
    {0x1.44aa436c2af0ap-2, -0x1.5d5e43c55b3bap-56},
    {0x1.530ad9951cd4ap-2, -0x1.2566480884082p-57},
    {0x1.614840309cfe2p-2, -0x1.a725715711f00p-56},
    {0x1.6f61941e4def1p-2, -0x1.c63aae6f6e918p-56},
    {0x1.7d5604b63b3f7p-2, 0x1.69c885c2b249ap-56},
    {0x1.8b24d394a1b25p-2, 0x1.b6d0ba3748fa8p-56},
    {0x1.98cd5454d6b18p-2, 0x1.9e6c988fd0a77p-56},
    {0x1.a64eec3cc23fdp-2, -0x1.24dec1b50b7ffp-56},
    {0x1.b3a911da65c6cp-2, 0x1.ae187b1ca5040p-56},
    {0x1.c0db4c94ec9f0p-2, -0x1.cc1ce70934c34p-56},
    {0x1.cde53432c1351p-2, -0x1.a2cfa4418f1adp-56},
    {0x1.dac670561bb4fp-2, 0x1.a2b7f222f65e2p-56},
    {0x1.e77eb7f175a34p-2, 0x1.0e53dc1bf3435p-56},
    {0x1.f40dd0b541418p-2, -0x1.a3992dc382a23p-57},
    {0x1.0039c73c1a40cp-1, -0x1.b32c949c9d593p-55},
    {0x1.0657e94db30d0p-1, -0x1.d5b495f6349e6p-56},
    {0x1.0c6145b5b43dap-1, 0x1.974fa13b5404fp-58},
    {0x1.1255d9bfbd2a9p-1, -0x1.2bdaee1c0ee35p-58},
    {0x1.1835a88be7c13p-1, 0x1.c621cec00c301p-55},
    {0x1.1e00babdefeb4p-1, -0x1.928df287a668fp-58},
    {0x1.23b71e2cc9e6ap-1, 0x1.c421c9f38224ep-57},
    {0x1.2958e59308e31p-1, -0x1.09e73b0c6c087p-56},
    {0x1.2ee628406cbcap-1, 0x1.c5d5e9ff0cf8dp-55},
    {0x1.345f01cce37bbp-1, 0x1.1021137c71102p-55},
    {0x1.39c391cd4171ap-1, -0x1.2304331d8bf46p-55},
    {0x1.3f13fb89e96f4p-1, 0x1.ecf8b492644f0p-56},
    {0x1.445065b795b56p-1, -0x1.f76d0163f79c8p-56},
    {0x1.4978fa3269ee1p-1, 0x1.2419a87f2a458p-56},
    {0x1.4e8de5bb6ec04p-1, 0x1.4a33dbeb3796cp-55},
    {0x1.538f57b89061fp-1, -0x1.1bb74abda520cp-55},
    {0x1.587d81f732fbbp-1, -0x1.5e5c9d8c5a950p-56},
    {0x1.5d58987169b18p-1, 0x1.0028e4bc5e7cap-57},
    {0x1.6220d115d7b8ep-1, -0x1.2b785350ee8c1p-57},
    {0x1.66d663923e087p-1, -0x1.6ea6febe8bbbap-56},
    {0x1.6b798920b3d99p-1, -0x1.a80386188c50ep-55},
    {0x1.700a7c5784634p-1, -0x1.8c34d25aadef6p-56},
    {0x1.748978fba8e0fp-1, 0x1.7b2a6165884a1p-59},
    {0x1.78f6bbd5d315ep-1, 0x1.406a089803740p-55},
    {0x1.7d528289fa093p-1, 0x1.560821e2f3aa9p-55},
    {0x1.819d0b7158a4dp-1, -0x1.bf76229d3b917p-56},
    {0x1.85d69576cc2c5p-1, 0x1.6b66e7fc8b8c3p-57},
    {0x1.89ff5ff57f1f8p-1, -0x1.55b9a5e177a1bp-55},
    {0x1.8e17aa99cc05ep-1, -0x1.ec182ab042f61p-56},
    {0x1.921fb54442d18p-1, 0x1.1a62633145c07p-55},
};

// True when every value within bound of value.hi + value.lo rounds to value.hi. Next to a power of
// two the doubles below are closer together; such a value is left to the exact path.
bool rounds_surely(Pair value, double bound) {
    uint64_t bits = 0;
    std::memcpy(&bits, &value.hi, sizeof bits);
    if ((bits & 0xFFFFFFFFFFFFFu) == 0) return false;
    // Half an ulp of value.hi: 2^(exponent - 53), built from the bits (value.hi is never subnormal here).
    const uint64_t half_ulp_bits = (bits & 0x7FF0000000000000u) - (uint64_t{53} << 52);
    double half_ulp = 0;
    std::memcpy(&half_ulp, &half_ulp_bits, sizeof half_ulp);
    // Rounding the sum cannot carry it from below half an ulp, a double, to above it, or back.
    return std::fabs(value.lo) + bound < half_ulp;
}

// Adding this rounds a double of magnitude below 2^51 to an integer, which the low bits of the sum
// hold (round to nearest, as the build keeps it).
constexpr double integer_rounding = 0x1.8p52;

// The integer that x + integer_rounding holds in its low bits, for |x| < 2^31.
int32_t low_bits_as_integer(double rounded) {
    uint64_t bits = 0;
    std::memcpy(&bits, &rounded, sizeof bits);
    return static_cast<int32_t>(static_cast<uint32_t>(bits));
}

// x = quadrant * pi/2 + r for x from 0 to fast_reduction_limit, r as a pair; false where r is too
// small to keep its bits. With x at most pi/4 there is nothing to reduce, as in the exact path.
bool reduce_fast(double x, int& quadrant, Pair& r) {
    if (x <= 0x1.921fb54442d18p-1) {
        quadrant = 0;
        r = {x, 0};
        return true;
    }
    const double rounded = x * two_over_pi + integer_rounding;
    const double multiple = rounded - integer_rounding;
    // Exact: the products have at most 53 bits, and x lies within a factor of two of the first.
    const double first = x - multiple * half_pi_1;
    const Pair rest = two_sum(first, -(multiple * half_pi_2));
    r = fast_two_sum(rest.hi, rest.lo - multiple * half_pi_3);
    quadrant = low_bits_as_integer(rounded) & 3;
    return std::fabs(r.hi) >= fast_reduction_nearest;
}

// sin r and cos r for |r| just past pi/4 at most, from the tables at the nearest step a:
// sin(a + d) = sin a + sin a (cos d - 1) + cos a sin d, cos(a + d) = cos a + cos a (cos d - 1) - sin a sin d,
// with |d| <= 1/128, where short series give cos d - 1 and sin d - d in doubles.
bool sine_cosine_fast(Pair r, Pair& sine, Pair& cosine) {
    // r * 64 is exact, and so is its rounding to an integer.
    const double rounded = r.hi * 64 + integer_rounding;
    const double steps = rounded - integer_rounding;
    const int32_t step = low_bits_as_integer(rounded);
    const int32_t table_index = step < 0 ? -step : step;
    if (table_index >= sine_cosine_step_count) return false;
    // Exact: r.hi lies within a factor of two of the step, or the step is 0.
    const double d = r.hi - steps * table_step;
    const double z = d * d;
    // The series are cut where their next term falls below 2^-70 of d; r.lo enters to first order.
    const double cosine_less_one = z * (-0.5 + z * (0x1.5555555555555p-5 - z * 0x1.6c16c16c16c17p-10)) - d * r.lo;
    const double sine_less_d =
        r.lo + d * z * (-0x1.5555555555555p-3 + z * (0x1.1111111111111p-7 - z * 0x1.a01a01a01a01ap-13));
    // The table holds the steps from 0 up; the sine is odd.
    const double side = std::copysign(1.0, steps);
    const Pair sin_a{side * sine_cosine_steps[table_index].sine.hi, side * sine_cosine_steps[table_index].sine.lo};
    const Pair& cos_a = sine_cosine_steps[table_index].cosine;

    Pair product = two_product(cos_a.hi, d);
    Pair sum = two_sum(sin_a.hi, product.hi);
    sine = fast_two_sum(sum.hi, sum.lo + product.lo + sin_a.lo + sin_a.hi * cosine_less_one +
                                    cos_a.hi * sine_less_d + cos_a.lo * d);

    product = two_product(sin_a.hi, d);
    sum = two_sum(cos_a.hi, -product.hi);
    cosine = fast_two_sum(sum.hi, sum.lo - product.lo + cos_a.lo + cos_a.hi * cosine_less_one -
                                      sin_a.hi * sine_less_d - sin_a.lo * d);
    return true;
}

// The sine and cosine of x by the fast path, each with whether it can be taken.
struct FastSineCosine {
    double sine = 0;
    double cosine = 0;
    bool sine_sure = false;
    bool cosine_sure = false;
};

// The signs of sin x and cos x by the quadrant, for x >= 0.
constexpr double quadrant_sine_sign[] = {1, 1, -1, -1};
constexpr double quadrant_cosine_sign[] = {1, -1, -1, 1};

FastSineCosine sine_cosine_fast(double x) {
    FastSineCosine result;
    const double magnitude = std::fabs(x);
    if (!(magnitude >= negligible && magnitude < fast_reduction_limit)) return result;  // NaN and infinities too
    int quadrant = 0;
    Pair r{};
    Pair values[2]{};  // sin r, cos r
    if (!reduce_fast(magnitude, quadrant, r) || !sine_cosine_fast(r, values[0], values[1])) return result;
    // In the odd quadrants sine and cosine change places; the sine is odd.
    const Pair& sine_of_x = values[quadrant & 1];
    const Pair& cosine_of_x = values[(quadrant & 1) ^ 1];
    result.sine = quadrant_sine_sign[quadrant] * std::copysign(1.0, x) * sine_of_x.hi;
    result.cosine = quadrant_cosine_sign[quadrant] * cosine_of_x.hi;
    result.sine_sure = rounds_surely(sine_of_x, fast_error * std::fabs(sine_of_x.hi));
    result.cosine_sure = rounds_surely(cosine_of_x, fast_error * std::fabs(cosine_of_x.hi));
    return result;
}

// atan x for x from negligible to fast_arc_tangent_limit: atan x = atan c + atan v with c the
// nearest 64th to t = x, or to t = 1/x beyond 1, where atan x = pi/2 - atan t, and
// v = (t - c) / (1 + t c), which beyond 1 is (1 - c x) / (x + c); |v| <= 1/128, where a short series
// gives atan v - v in doubles. One division is rounded to nearest; the quotient v is then corrected
// by its remainder, computed exactly.
Pair arc_tangent_fast(double magnitude) {
    const bool beyond_one = magnitude > 1;
    // The nearest 64th: t * 64 is exact, and so is its rounding to an integer.
    const int32_t step = low_bits_as_integer((beyond_one ? 1 / magnitude : magnitude) * 64 + integer_rounding);
    const double c = step / 64.0;
    Pair numerator{};
    Pair denominator{};
    if (beyond_one) {
        const Pair cx = two_product(c, magnitude);
        const Pair one_less = two_sum(1, -cx.hi);
        numerator = two_sum(one_less.hi, one_less.lo - cx.lo);  // 1 - c x may cancel to nothing
        denominator = two_sum(magnitude, c);
    } else {
        numerator = {magnitude - c, 0};  // exact: magnitude lies within a factor of two of c, or c is 0
        const Pair tc = two_product(magnitude, c);
        const Pair one_plus = two_sum(1, tc.hi);
        denominator = fast_two_sum(one_plus.hi, one_plus.lo + tc.lo);
    }
    const double reciprocal = 1 / denominator.hi;
    const double v = numerator.hi * reciprocal;
    const Pair back = two_product(v, denominator.hi);
    const double v_lo = ((((numerator.hi - back.hi) - back.lo) + numerator.lo) - v * denominator.lo) * reciprocal;
    const double s = v * v;
    // -v^3/3 + v^5/5 - ... cut where the next term falls below 2^-70 of v; v_lo enters to first order.
    const double series =
        v * s *
            (-0x1.5555555555555p-2 +
             s * (0x1.999999999999ap-3 + s * (-0x1.2492492492492p-3 + s * 0x1.c71c71c71c71cp-4))) -
        s * v_lo;
    const Pair& step_angle = arc_tangent_steps[step];
    const Pair sum = two_sum(step_angle.hi, v);
    Pair value = fast_two_sum(sum.hi, sum.lo + step_angle.lo + v_lo + series);
    if (beyond_one) {
        const Pair rest = two_sum(half_pi.hi, -value.hi);
        value = fast_two_sum(rest.hi, rest.lo + half_pi.lo - value.lo);
    }
    return value;
}

}  // namespace

namespace exact {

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
        angle = add(arc_tangent_steps[4 * step], arc_tangent_kernel(v));  // atan(step / 16)
        if (magnitude > 1) angle = add(half_pi, Pair{-angle.hi, -angle.lo});
    }
    return x < 0 ? -angle.hi : angle.hi;
}

}  // namespace exact

double sin(double x) {
    const FastSineCosine fast = sine_cosine_fast(x);
    return fast.sine_sure ? fast.sine : exact::sin(x);
}

double cos(double x) {
    const FastSineCosine fast = sine_cosine_fast(x);
    return fast.cosine_sure ? fast.cosine : exact::cos(x);
}

void sin_cos(double x, double& sine, double& cosine) {
    const FastSineCosine fast = sine_cosine_fast(x);
    sine = fast.sine_sure ? fast.sine : exact::sin(x);
    cosine = fast.cosine_sure ? fast.cosine : exact::cos(x);
}

double atan(double x) {
    const double magnitude = std::fabs(x);
    if (magnitude >= negligible && magnitude <= fast_arc_tangent_limit) {
        const Pair angle = arc_tangent_fast(magnitude);
        if (rounds_surely(angle, fast_error * angle.hi)) return x < 0 ? -angle.hi : angle.hi;
    }
    return exact::atan(x);
}

}  // namespace trig
