% -- I = softstat (softPdfType, Nl, Limi, Prob, Mean, C, As, bs, p, AbsTol, RelTol)
% -- [I, errEst] = softstat (...)
% -- [I, errEst, status] = softstat (...)
%
%   Moment of As*x+bs under a soft density times a normal density.
%
%   Integrates, over the support [a, b] of the soft density s, the power
%   factor (As*x + bs)^p times s times the normal density phi with mean
%   Mean and variance C,
%
%     I = integral from a to b of (As*x + bs)^p * s(x) * phi(x) dx,
%     phi(x) = exp(-(x - Mean)^2 / (2*C)) / (sqrt(C) * 2.5066283095076436),
%
%   by Romberg quadrature to the given tolerances, in one quadrature per
%   call. I is the p-th moment of As*x + bs under the weight s*phi, not
%   divided by the weight's own integral (which softdens returns); divide by
%   that for a moment of the normalised density. The constant
%   2.5066283095076436 is sqrt(2*double(single(pi))), with pi rounded to
%   single precision, not sqrt(2*pi), and results follow it: with a uniform
%   density of height h well around the normal factor, As = 1 and bs = 0,
%   p = 1 gives h*Mean*(1 - 1.39e-8) and p = 2 gives
%   h*(Mean^2 + C)*(1 - 1.39e-8).
%   With As = 0 and bs = 1 the three results equal those of softdens with
%   the same density, Mean, C and tolerances, bit for bit.
%
%   Arguments (real, full double arrays):
%     softPdfType  the kind of soft density, 1 to 4 (see below); its first
%                  element counts, truncated toward zero (4.9 is kind 4).
%     Nl           1 x 1: the number of limits, 1 to 101, truncated toward
%                  zero (2.7 is 2). Whether it is whole is not checked. NaN
%                  or a value outside the 32-bit range becomes -2147483648,
%                  which the shape checks on Limi and Prob then refuse.
%     Limi         kinds 1 and 2: 1 x Nl, the limits in increasing order;
%                  kinds 3 and 4: 1 x 3, [first limit, step, last limit] of a
%                  regular grid whose limit i is first + (i-1)*step.
%     Prob         kinds 1 and 3: 1 x (Nl-1), the value of each bin;
%                  kinds 2 and 4: 1 x Nl, the value at each limit.
%                  The values are used as given: not normalised, not checked.
%     Mean         1 x 1: the mean of the normal density.
%     C            1 x 1: its variance. Not checked: C <= 0 or NaN gives a
%                  NaN integral with status 1.
%     As, bs       1 x 1 each: slope and intercept of the transformed
%                  quantity As*x + bs.
%     p            1 x 1: the exponent, any real number (not rounded).
%                  w^p for w = As*x + bs follows the C library's pow: a
%                  negative w with a whole p gives the signed power, with a
%                  fractional p NaN; w = 0 with p < 0 gives Inf; 0^0 is 1.
%                  A NaN or infinite value at a point the quadrature
%                  evaluates makes every later estimate non-finite, and the
%                  call then ends with status 1 (unless an earlier stage
%                  had already converged).
%     AbsTol       the absolute tolerance; its first element counts.
%     RelTol       the relative tolerance; its first element counts.
%
%   Kinds of soft density:
%     1  histogram on explicit limits: s = Prob(k) on interval k, the one
%        from Limi(k) to Limi(k+1), closed on the right (x equal to an
%        interior limit takes the bin on its left).
%     2  piecewise linear on explicit limits: s on interval k is the line
%        through (Limi(k), Prob(k)) and (Limi(k+1), Prob(k+1)). Two equal
%        limits give that interval a non-finite slope.
%     3  histogram on a regular grid: the bins are closed on the left; an x
%        on a grid limit, or less than 1e-10 below it, takes the bin on its
%        right. At the last limit the value is that of the last bin.
%     4  piecewise linear on a regular grid, with the same rule; at the last
%        limit the value is Prob(Nl).
%   The support is [Limi(1), Limi(Nl)] for kinds 1 and 2 and
%   [Limi(1), Limi(3)] for kinds 3 and 4. Explicit limits out of order are
%   searched as they stand. A histogram with Nl = 1 has no bin and gives
%   I = 0 (NaN, as always, when C is not positive); a linear density with
%   Nl = 1 on explicit limits has a support of zero width, and on a grid one
%   as wide as Limi(3) lies past Limi(1), at most the slack below.
%
%   Results (1 x 1 doubles; with fewer outputs requested only the first
%   ones are returned):
%     I        the integral: the last extrapolated Romberg value.
%     errEst   the size of the last extrapolation correction, never
%              negative. It is an estimate, not a bound: it presumes a
%              smooth integrand, and the jumps of a histogram or the kinks
%              of a linear density can leave the true error well above it.
%     status   0: converged; 1: not converged after 20 stages.
%
%   Tolerances and status: the quadrature refines the trapezoid rule stage
%   by stage, extrapolating the last five stages from the fifth stage on,
%   and stops at the first stage where errEst <= AbsTol, or else
%   errEst <= RelTol * abs(I) (both non-strict). Stage j evaluates the
%   integrand at 2^(j-1)+1 points in all: 17 at the earliest stop, 524,289
%   after the 20th stage. A negative AbsTol never passes; a zero tolerance
%   passes only an exact zero correction; a NaN estimate never passes. When
%   no stage passes, status is 1 and I and errEst are those of the 20th
%   stage: the call still succeeds, and I is the best estimate the
%   quadrature has, of unknown accuracy.
%
%   Errors, in the order the checks are made:
%     "softstat requires 11 input arguments" not exactly 11 inputs
%     "softstat requires 3 output argument"  more than 3 outputs
%     "Nl must be an integer"                Nl is not 1 x 1
%     "softPdfType must not be empty"
%     "softPdfType must be a real double array"
%     "Nl must be a real double array"
%     "Nl must be less than 101"             Nl > 101 (101 passes)
%     "Limi must be a 1 by 3 vector"         kind 3 or 4
%     "Unacceptable value for softPdfType"   kind not 1 to 4
%     "Limi must be a 1 by Nl vector"        kind 1 or 2
%     "Prob must be a 1 by Nl vector"        kind 2 or 4
%     "Prob must be a 1 by Nl-1 vector"      kind 1 or 3
%     "Mean must be a scalar"
%     "C must a scalar"
%     "As must a scalar"                     likewise "bs must a scalar"
%                                            and "p must a scalar"
%     "Limi must be a real double array"     likewise Prob, Mean, C, As, bs
%                                            and p
%     "AbsTol must not be empty"             then "AbsTol must be a real
%                                            double array"; likewise RelTol
%     "Nl must be at least 1"                kinds 2 and 4 with Nl = 0
%     "Limi(2) must be a positive finite step"     kinds 3 and 4
%     "Limi(1) and Limi(3) must be finite"         kinds 3 and 4
%     "Limi(3) must equal Limi(1)+(Nl-1)*Limi(2)"  kinds 3 and 4, up to
%                           1e-6*step plus a few rounding units, so
%                           [0 0.1 0.3] with Nl = 4 passes
%   Integer, logical, char, single, complex and sparse arrays are refused
%   with the "must be a real double array" messages. The first failing
%   check wins: a wrong Nl is reported before a wrong kind. Octave shows
%   each message after the function's name ("softstat: p must a scalar").
%   On Octave and MATLAB each error also carries an identifier,
%   softzone:softstat: followed by the argument and what is wrong with it,
%   as for softdens, and AsShape, bsShape, pShape, AsClass, bsClass and
%   pClass for the power factor.
%
%   Example: the mean of x under a histogram times N(1.5, 0.5),
%   normalised by softdens.
%     args = {1, 4, [0 1 2 3], [0.2 0.5 0.3], 1.5, 0.5};
%     m1 = softstat(args{:}, 1, 0, 1, 1e-8, 1e-8);
%     m0 = softdens(args{:}, 1e-8, 1e-8);
%     posteriorMean = m1 / m0
%
%   Accuracy on histograms and linear densities: the Romberg extrapolation
%   presumes a smooth integrand, and these densities jump or bend at their
%   limits, so the quadrature can stop early with status 0 far from the
%   true value. For the histogram L = [0 0.5 1.2 2 3.1 4] with
%   p = [0.1 0.2 0.3 0.25 0.15] ./ diff(L) (normalised to 1),
%   softdens(1, 6, L, p, 1.7, 0.3, 1e-6, 1e-6) returns 0.3140305 with errEst
%   5.1e-7 and status 0; the true value is 0.3140086 (off by 2.2e-5, 43
%   times the estimate), and softstat's moments miss alike. softmoment
%   computes them in closed form with an error bound (softintegral the
%   integral alone, softposterior the mean and variance of the density
%   proportional to s * phi), for many Mean and C at once.
%
%   See also softdens, zonetest, softintegral, softmoment, softposterior.

%!test
%! ## With As = 0 and bs = 1 the power factor is 1: softdens's value, bit
%! ## for bit.
%! args = {4, 7, [0 0.5 3], [0 0.2 0.5 0.6 0.4 0.2 0], 1.2, 0.8};
%! [J, errJ, statusJ] = softstat (args{:}, 0, 1, 3, 1e-9, 1e-9);
%! [I, err, status] = softdens (args{:}, 1e-9, 1e-9);
%! assert ([J, errJ, statusJ], [I, err, status]);

%!test
%! ## The mean of a wide uniform density times N(0.3, 1) is 0.3.
%! [m1, e1, s1] = softstat (3, 2, [-10 20 10], 0.05, 0.3, 1, 1, 0, 1, 1e-12, 1e-12);
%! [m0, e0, s0] = softdens (3, 2, [-10 20 10], 0.05, 0.3, 1, 1e-12, 1e-12);
%! assert ([s1, s0], [0 0]);
%! assert (m1 / m0, 0.3, 1e-9);

%!error <softstat: p must a scalar> softstat (1, 4, [0 1 2 3], [0.2 0.5 0.3], 1.5, 0.5, 1, 0, [1 2], 1e-8, 1e-8)
%!error id=softzone:softstat:pShape softstat (1, 4, [0 1 2 3], [0.2 0.5 0.3], 1.5, 0.5, 1, 0, [1 2], 1e-8, 1e-8)

%!demo
%! ## The mean of x under a histogram times N(1.5, 0.5), normalised by softdens.
%! args = {1, 4, [0 1 2 3], [0.2 0.5 0.3], 1.5, 0.5};
%! m1 = softstat (args{:}, 1, 0, 1, 1e-8, 1e-8);
%! m0 = softdens (args{:}, 1e-8, 1e-8);
%! posteriorMean = m1 / m0
