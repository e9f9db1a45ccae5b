% -- I = softintegral (kind, limits, values, Mean, C)
% -- I = softintegral (..., 'AbsTol', a, 'RelTol', r)
% -- [I, err, status] = softintegral (...)
%
%   Exact integral of a soft density times a normal density.
%
%   The integral over the support of s(x) * phi(x; Mean, C), where s is the
%   soft density given by kind, limits and values and phi is the normal
%   density exp(-(x - Mean)^2 / (2C)) / sqrt(2 pi C): the normalising
%   constant of the density proportional to s * phi. It is computed in
%   closed form, piece by piece, from normal tail probabilities taken on the
%   side away from the mean, so it keeps its digits also 40 standard
%   deviations away from the support. Unlike softdens there is no quadrature
%   to stop early: the error bound err is a bound, not an estimate. The
%   result is first summed from each limit's tail, computed once for both
%   pieces that share the limit; when that sum's bound meets neither
%   1e-14 * |I| nor the tolerance, the pieces are integrated again one by
%   one, more carefully. So I keeps 14 digits and more when RelTol asks for
%   them (RelTol = 1e-14 or 0) and meets a looser RelTol, such as the
%   default 1e-10, by its bound.
%
%   Arguments:
%     kind    'histogram'       limits: N+1 strictly increasing limits;
%                               values: N heights, one per piece;
%             'linear'          limits as above; values: N+1 heights, one at
%                               each limit, joined by straight lines;
%             'histogram grid'  limits = [first, step, last]; values: N
%                               heights on the pieces first + (k-1)*step to
%                               first + k*step (the last piece ends at last);
%             'linear grid'     limits = [first, step, last]; values: N+1
%                               heights at the grid limits.
%             On a grid, last must equal first + N*step to within 1e-9*step.
%             values are the density's heights, as Prob holds them for
%             softdens, so the same arrays serve both; they must be finite
%             and not negative, and are not normalised. The density is zero
%             outside [first limit, last limit].
%     Mean, C the normal density's mean and variance: arrays of any shape
%             that broadcast against each other; C must be positive and
%             finite, Mean finite.
%     'AbsTol', 'RelTol'  status is 0 when err <= max(AbsTol, RelTol*|I|)
%             (defaults 1e-300 and 1e-10).
%
%   Results, each shaped like the broadcast of Mean and C:
%     I       the integral;
%     err     a bound on its absolute error (rounding included);
%     status  0: err meets the tolerance; 1: it does not; 2: not finite.
%   When status is not requested and some status is not 0, a warning
%   "softzone:unmet" is raised.
%
%   Example:
%     p = [0.1 0.2 0.3 0.25 0.15] ./ diff([0 0.5 1.2 2 3.1 4]);
%     p = p / sum(p .* diff([0 0.5 1.2 2 3.1 4]));
%     I = softintegral('histogram', [0 0.5 1.2 2 3.1 4], p, 1.7, 0.3)
%     I = softintegral('histogram', [0 0.5 1.2 2 3.1 4], p, linspace(-1, 5, 7), 0.3)
%
%   Threads: broadcasts of a few thousand elements and more are computed on
%   several threads, as many as the environment variable
%   SOFTZONE_NUM_THREADS says (read once per session), else one per core,
%   kept between calls; the results never depend on their number, and
%   Ctrl-C stops a long call.
%
%   See also: softmoment, softposterior, softdens, softstat.

function [I, err, status] = softintegral(kind, limits, values, Mean, C, varargin)
  if nargin < 5
    print_usage();
  end
  % The common call goes to the engine as it is; anything else (options,
  % conversions, more than two dimensions, a broken rule) takes the general
  % path.
  fault = 1;
  if isempty(varargin) && ischar(kind) && ndims(Mean) == 2 && ndims(C) == 2
    [I, err, status, fault] = softexact(1, double(kind), limits, values, Mean, C, 1e-300, 1e-10);
  end
  if ~isempty(fault)
    out = softexact_args('softintegral', 1, kind, limits, values, {Mean, C}, {'Mean', 'C'}, varargin);
    [I, err, status] = out{:};
  end
  if nargout < 3 && any(status(:))
    softexact_warn('softintegral', status, err);
  end
end

%!test
%! % a wide uniform density gives the normal probability of its support
%! I = softintegral('histogram', [-30 30], 0.5, 0.25, 1);
%! assert(I, 0.5, 1e-15);
%! I = softintegral('histogram', [-1 2], 1, 0, 1);
%! assert(I, (erf(2/sqrt(2)) + erf(1/sqrt(2)))/2, 2e-16);
%!test
%! % the grid forms equal the explicit ones
%! L = 0:0.5:3; p = [1 2 3 2 1 0.5];
%! assert(softintegral('histogram grid', [0 0.5 3], p, 1.3, 0.4), ...
%!        softintegral('histogram', L, p, 1.3, 0.4), 2e-16);
%! q = [0 1 2 3 2 1 0];
%! assert(softintegral('linear grid', [0 0.5 3], q, 1.3, 0.4), ...
%!        softintegral('linear', L, q, 1.3, 0.4), 4e-16);
%!test
%! % Mean and C broadcast; the result has the broadcast's shape
%! m = [0; 1; 2]; c = [0.1 1 10];
%! I = softintegral('linear', [0 1 3], [0 1 0], m, c);
%! assert(size(I), [3 3]);
%! for i = 1:3
%!   for j = 1:3
%!     assert(I(i, j), softintegral('linear', [0 1 3], [0 1 0], m(i), c(j)));
%!   end
%! end
%!test
%! % 29 standard deviations out: Q(29) - Q(30) to full relative accuracy
%! % (50-digit value), where 1 - Phi would give 0
%! [I, err, status] = softintegral('histogram', [29 30], 1, 0, 1);
%! assert(status, 0);
%! assert(I, 3.2897852667038895e-185, -4e-16);
%! assert(err < 1e-14 * I);
%!error <kind must be> softintegral('bins', [0 1], 1, 0, 1)
%!error <limits must be strictly increasing> softintegral('histogram', [0 1 1], [1 1], 0, 1)
%!error <C must be positive and finite> softintegral('histogram', [0 1], 1, 0, [1 0])
%!error <values must not be negative> softintegral('linear', [0 1], [1 -1], 0, 1)
%!error <grid's last limit> softintegral('histogram grid', [0 0.3 1], [1 1 1], 0, 1)
%!demo
%! % The issue's histogram: softdens stops early; the closed form does not.
%! L = [0 0.5 1.2 2 3.1 4]; p = [0.1 0.2 0.3 0.25 0.15] ./ diff(L);
%! [I, err] = softintegral('histogram', L, p, 1.7, 0.3)
