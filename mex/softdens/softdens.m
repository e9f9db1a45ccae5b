% -- I = softdens (softPdfType, Nl, Limi, Prob, Mean, C, AbsTol, RelTol)
% -- [I, errEst] = softdens (...)
% -- [I, errEst, status] = softdens (...)
%
%   Integral of a soft probability density times a normal density.
%
%   Integrates, over the support [a, b] of the soft density s, the product
%   of s and the normal density phi with mean Mean and variance C,
%
%     I = integral from a to b of s(x) * phi(x) dx,
%     phi(x) = exp(-(x - Mean)^2 / (2*C)) / (sqrt(C) * 2.5066283095076436),
%
%   by Romberg quadrature to the given tolerances. I is the normalising
%   constant of the density proportional to s*phi. The constant
%   2.5066283095076436 is sqrt(2*double(single(pi))), with pi rounded to
%   single precision, not sqrt(2*pi) = 2.5066282746310002, and results
%   follow it: a uniform density of height h whose normal factor lies well
%   inside its support gives I = h * sqrt(2*pi)/2.5066283095076436, that is
%   h * (1 - 1.39e-8).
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
%     "softdens requires 8 input arguments"  not exactly 8 inputs
%     "softdens requires 3 output argument"  more than 3 outputs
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
%     "Limi must be a real double array"     likewise Prob, Mean and C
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
%   each message after the function's name ("softdens: C must a scalar").
%   On Octave and MATLAB each error also carries an identifier,
%   softzone:softdens: followed by the argument and what is wrong with it:
%   inputCount, outputCount, NlShape, softPdfTypeEmpty, softPdfTypeClass,
%   NlClass, NlTooLarge, LimiShape (both shapes of Limi), softPdfTypeValue,
%   ProbShape (both shapes of Prob), MeanShape, CShape, LimiClass,
%   ProbClass, MeanClass, CClass, AbsTolEmpty, AbsTolClass, RelTolEmpty,
%   RelTolClass, NlBelowOne, gridStep, gridEnds, gridLast.
%
%   Example: a histogram of three bins on limits 0, 1, 2, 3 and N(1.5, 0.5).
%     [I, errEst, status] = softdens(1, 4, [0 1 2 3], [0.2 0.5 0.3], ...
%                                    1.5, 0.5, 1e-8, 1e-8)
%
%   Accuracy on histograms and linear densities: the Romberg extrapolation
%   presumes a smooth integrand, and these densities jump or bend at their
%   limits, so the quadrature can stop early with status 0 far from the
%   true value. For the histogram L = [0 0.5 1.2 2 3.1 4] with
%   p = [0.1 0.2 0.3 0.25 0.15] ./ diff(L) (normalised to 1),
%   softdens(1, 6, L, p, 1.7, 0.3, 1e-6, 1e-6) returns 0.3140305 with errEst
%   5.1e-7 and status 0; the true value is 0.3140086 (off by 2.2e-5, 43
%   times the estimate). softintegral computes the same integral in closed
%   form with an error bound (softmoment for the power factor, softposterior
%   for the mean and variance of the density proportional to s * phi), for
%   many Mean and C at once.
%
%   See also softstat, zonetest, softintegral, softmoment, softposterior.

%!test
%! ## One bin of height 0.05 on the grid -10, 10, which holds nearly all of
%! ## N(0.3, 1): the integral is 0.05 times the stored constant's ratio.
%! kSqrtTwoPi = 2.5066283095076436;
%! [I, err, status] = softdens (3, 2, [-10 20 10], 0.05, 0.3, 1, 1e-12, 1e-12);
%! assert (status, 0);
%! assert (I, 0.05 * sqrt (2 * pi) / kSqrtTwoPi, 1e-12);
%! assert (err <= 1e-12);

%!test
%! ## A histogram on explicit limits: the closed form is a sum of normal
%! ## probabilities, with the same stored constant. The jumps at the limits
%! ## leave the quadrature 5e-7 off, although its estimate is 6e-9.
%! P = @(x) 0.5 * erfc (-(x - 1.5) / sqrt (2 * 0.5));
%! Limi = [0 1 2 3];
%! Prob = [0.2 0.5 0.3];
%! exact = sum (Prob .* (P (Limi(2:end)) - P (Limi(1:end-1)))) * sqrt (2 * pi) / 2.5066283095076436;
%! [I, err, status] = softdens (1, 4, Limi, Prob, 1.5, 0.5, 1e-8, 1e-8);
%! assert (status, 0);
%! assert (err < 1e-8);
%! assert (I, exact, 1e-6);

%!error <softdens: C must a scalar> softdens (1, 4, [0 1 2 3], [0.2 0.5 0.3], 1.5, [1 2], 1e-8, 1e-8)
%!error id=softzone:softdens:CShape softdens (1, 4, [0 1 2 3], [0.2 0.5 0.3], 1.5, [1 2], 1e-8, 1e-8)
%!error id=softzone:softdens:inputCount softdens (1)

%!demo
%! ## A histogram of three bins on limits 0, 1, 2, 3, weighted by N(1.5, 0.5).
%! [I, errEst, status] = softdens (1, 4, [0 1 2 3], [0.2 0.5 0.3], 1.5, 0.5, 1e-8, 1e-8)
