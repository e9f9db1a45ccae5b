% -- M = softmoment (kind, limits, values, Mean, C, As, bs, p)
% -- M = softmoment (..., 'AbsTol', a, 'RelTol', r)
% -- [M, err, status] = softmoment (...)
%
%   Exact moments of a power factor under a soft density times a normal density.
%
%   The integral over the support of (As*x + bs)^p * s(x) * phi(x; Mean, C),
%   not divided by the normalising integral (what softstat computes by
%   Romberg quadrature). Whole powers p from 0 to 16 are integrated in closed
%   form, as softintegral does: to 2^-44 of the value (about 13 digits) or
%   better when RelTol asks for it, and by their bound to a looser RelTol;
%   any other real p by adaptive Gauss-Kronrod quadrature of each piece,
%   split where As*x + bs changes sign, to the tolerance. A root of As*x + bs
%   inside the support is taken where its rounded value lies; for a power
%   that is not whole the bound counts what that can change.
%
%   Arguments:
%     kind, limits, values   the soft density, as for softintegral.
%     Mean, C                the normal density's mean and variance.
%     As, bs, p              the power factor (As*x + bs)^p; finite.
%             Mean, C, As, bs and p are arrays of any shape that broadcast
%             against each other, so several powers or factors come in one
%             call: p = reshape(0:4, 1, 1, []) gives a result per power.
%     'AbsTol', 'RelTol'     status is 0 when err <= max(AbsTol, RelTol*|M|)
%             (defaults 1e-300 and 1e-10).
%
%   Rules:
%   - For As*x + bs < 0 a whole p gives the signed power; any other p has no
%     real value there: where the density is positive on such a stretch the
%     result is NaN with status 2. A power p <= -1 of a base that vanishes
%     where the density is positive diverges: Inf (or NaN), status 2.
%     0^0 is 1. Pieces whose values are all zero add nothing.
%
%   Results, each shaped like the broadcast of Mean, C, As, bs and p:
%     M       the integral; err a bound on its absolute error; status 0
%             (met), 1 (tolerance not met) or 2 (not a finite real number).
%   When status is not requested and some status is not 0, a warning
%   "softzone:unmet" (or "softzone:undefined") is raised.
%
%   Example:
%     L = [0 1 2 3]; s = [0 1 0.5 0];
%     M = softmoment('linear', L, s, 1.2, 0.5, 1, 0, reshape(0:4, 1, 1, []))
%
%   Threads: broadcasts of a few thousand elements and more are computed on
%   several threads, as many as the environment variable
%   SOFTZONE_NUM_THREADS says (read once per session), else one per core,
%   kept between calls; the results never depend on their number, and
%   Ctrl-C stops a long call.
%
%   See also: softintegral, softposterior, softstat, softdens.

function [M, err, status] = softmoment(kind, limits, values, Mean, C, As, bs, p, varargin)
  if nargin < 8
    print_usage();
  end
  % The common call goes to the engine as it is; anything else takes the
  % general path (see softintegral).
  fault = 1;
  if isempty(varargin) && ischar(kind) && ndims(Mean) == 2 && ndims(C) == 2 && ...
     ndims(As) == 2 && ndims(bs) == 2 && ndims(p) == 2
    [M, err, status, fault] = softexact(2, double(kind), limits, values, Mean, C, As, bs, p, 1e-300, 1e-10);
  end
  if ~isempty(fault)
    out = softexact_args('softmoment', 2, kind, limits, values, {Mean, C, As, bs, p}, ...
                         {'Mean', 'C', 'As', 'bs', 'p'}, varargin);
    [M, err, status] = out{:};
  end
  if nargout < 3 && any(status(:))
    softexact_warn('softmoment', status, err);
  end
end

%!test
%! % a uniform density over a wide support: the normal moments
%! m = 0.7; c = 0.3;
%! M = softmoment('histogram', [-40 40], 1, m, c, 1, 0, reshape(0:4, 1, 1, []));
%! assert(squeeze(M)', [1, m, m^2 + c, m^3 + 3*m*c, m^4 + 6*m^2*c + 3*c^2], 1e-14);
%!test
%! % As = 0, bs = 1 is the normalising integral
%! L = [0 0.5 1.2 2 3.1 4]; p = [0.1 0.2 0.3 0.25 0.15];
%! assert(softmoment('histogram', L, p, 1.7, 0.3, 0, 1, 2.5), ...
%!        softintegral('histogram', L, p, 1.7, 0.3), 1e-16);
%!test
%! % a real power: the square root of x under a uniform density on [1, 4]
%! [M, err, status] = softmoment('histogram', [1 4], 1, 2.5, 1e6, 1, 0, 0.5, 'RelTol', 1e-12);
%! assert(status, 0);
%! assert(M, (2/3) * (8 - 1) / sqrt(2*pi*1e6) * mean(exp(-((1:0.001:4) - 2.5).^2 / 2e6)), 1e-9);
%!test
%! [M, err, status] = softmoment('histogram', [-1 1], 1, 0, 1, 1, 0, 0.5);
%! assert(isnan(M) && status == 2);
%!warning id=softzone:undefined softmoment('histogram', [-1 1], 1, 0, 1, 1, 0, 0.5);
%!error <As, bs and p must be finite> softmoment('histogram', [0 1], 1, 0, 1, 1, 0, NaN)
%!error <must broadcast> softmoment('histogram', [0 1], 1, [0 1], 1, 1, 0, [1 2 3])
%!demo
%! % Moments 0..4 of x for a piecewise-linear density, in one call
%! M = softmoment('linear', [0 1 2 3], [0 1 0.5 0], 1.2, 0.5, 1, 0, reshape(0:4, 1, 1, []));
%! disp(squeeze(M)')
