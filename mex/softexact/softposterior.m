% -- [mu, v] = softposterior (kind, limits, values, Mean, C)
% -- [mu, v, I, status, err] = softposterior (..., 'AbsTol', a, 'RelTol', r)
%
%   Mean and variance of a soft density times a normal density.
%
%   The mean mu and variance v of the density proportional to
%   s(x) * phi(x; Mean, C), and its normalising integral I. Each is computed
%   about the centre it measures (the variance as the integral of
%   (x - mu)^2, mu itself refined once about its first value), never as
%   m2/m0 - (m1/m0)^2, which loses every digit when the spread is small
%   against the mean and can even come out negative.
%
%   Arguments:
%     kind, limits, values   the soft density, as for softintegral.
%     Mean, C                arrays that broadcast against each other.
%     'AbsTol', 'RelTol'     as for softintegral (defaults 1e-300, 1e-10).
%
%   Results, shaped like the broadcast of Mean and C:
%     mu, v   the mean and the variance;
%     I       the normalising integral;
%     status  the largest of the three statuses: 0 all bounds met, 1 some
%             bound not met, 2 not finite (I = 0: mu and v are NaN); an I
%             whose bound is half of it or more (one that underflows) leaves
%             mu and v with infinite bounds, status 1;
%     err     a struct of error bounds: err.mean, err.variance, err.integral.
%   When status is not requested and some status is not 0, a warning
%   "softzone:unmet" (or "softzone:undefined") is raised.
%
%   Example:
%     [mu, v] = softposterior('histogram', [0 0.5 1.2 2 3.1 4], ...
%                             [0.2 0.29 0.38 0.23 0.17], 1.7, 0.3)
%
%   Threads: broadcasts of a few thousand elements and more are computed on
%   several threads, as many as the environment variable
%   SOFTZONE_NUM_THREADS says (read once per session), else one per core,
%   kept between calls; the results never depend on their number, and
%   Ctrl-C stops a long call.
%
%   See also: softintegral, softmoment, softstat, softdens.

function [mu, v, I, status, err] = softposterior(kind, limits, values, Mean, C, varargin)
  if nargin < 5
    print_usage();
  end
  % The common call goes to the engine as it is; anything else takes the
  % general path (see softintegral).
  fault = 1;
  if isempty(varargin) && ischar(kind) && ndims(Mean) == 2 && ndims(C) == 2
    [mu, v, I, status, bmean, bvar, bI, fault] = softexact(3, double(kind), limits, values, Mean, C, 1e-300, 1e-10);
  end
  if ~isempty(fault)
    out = softexact_args('softposterior', 3, kind, limits, values, {Mean, C}, {'Mean', 'C'}, varargin);
    [mu, v, I, status, bmean, bvar, bI] = out{:};
  end
  if nargout >= 5
    err = struct('mean', bmean, 'variance', bvar, 'integral', bI);
  end
  if nargout < 4 && any(status(:))
    softexact_warn('softposterior', status, max(max(bmean, bvar), bI));
  end
end

%!test
%! % a wide uniform density: the normal's own mean and variance
%! [mu, v] = softposterior('histogram', [-50 50], 1, 0.3, 2);
%! assert([mu v], [0.3 2], 1e-14);
%!test
%! % a narrow spread far from zero keeps its digits, and is never negative
%! [mu, v] = softposterior('histogram', [1e6, 1e6 + 1e-3], 1, 1e6, 1);
%! % (50-digit values)
%! assert(mu, 1000000.0004999999821, -1e-15);
%! assert(v, 8.333333847179609144e-8, -1e-13);
%!test
%! % the mean 30 standard deviations left of the support: the far tail of
%! % a normal, cut at 0 (50-digit values)
%! [mu, v, I, status] = softposterior('histogram', [0 1], 1, -3, 0.01);
%! assert(status, 0);
%! assert([I mu v], [4.9067139271482330742e-198, 0.0033259667433677037762, ...
%!                   0.000011037715118900910469], -1e-14);
%!demo
%! [mu, v, I] = softposterior('linear', [0 1 2 3], [0 1 0.5 0], 1.2, 0.5)
