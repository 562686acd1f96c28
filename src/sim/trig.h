// Sine, cosine and arc tangent of our own, so that every system computes the same positions,
// bearings and leg lengths bit for bit: the C libraries of Linux and Windows differ in the last
// bit of these functions, and a last bit that differs in a bearing shows up, ticks later, as a
// different pixel or logbook time. Only +, -, *, / are used, which IEEE 754 rounds exactly on
// every system (the build forbids fused multiply-add and reordering).
//
// Each result is within 1 ulp of the true value and correctly rounded except when the true value
// lies within about 2^-70 of a halfway point. NaN and infinities give NaN (atan of an infinity
// gives plus or minus pi/2).
#pragma once

namespace trig {

double sin(double x);
double cos(double x);
double atan(double x);
// sin x and cos x at once, as the two functions give them, for the price of about one.
void sin_cos(double x, double& sine, double& cosine);

// The same functions by the exact argument reduction and the long series alone. The functions above
// give these very doubles, faster: they are checked against them, and turn to them for a result too
// close to a halfway point to decide quickly.
namespace exact {
double sin(double x);
double cos(double x);
double atan(double x);
}  // namespace exact

}  // namespace trig
