% -- softzone
% -- names = softzone ()
%
%   The softzone toolbox: points in polygons, and Gaussian integrals of soft
%   data.
%
%   Points in polygons
%     inzone         which points lie inside a polygon and which on its edges:
%                    Octave's inpolygon, bit for bit and thousands of times
%                    faster, with several rings separated by NaN
%     zonetest       the same question for a polygon given as vertices and an
%                    edge list, with a boundary band of tolerance 1.2207e-5
%     zoneindex      zonetest's polygon prepared once: z = zoneindex (node,
%                    edge), then [in, on] = classify (z, X) batch after batch
%   Soft data: a histogram or piecewise-linear density s times a normal
%   density phi
%     softdens       the integral of s*phi, by Romberg quadrature
%     softstat       the integral of (As*x + bs)^p * s*phi, likewise
%     softintegral   the integral of s*phi in closed form, with an error bound
%     softmoment     the integral with the power factor, in closed form
%     softposterior  the mean and variance of the density proportional to
%                    s*phi
%   The toolbox at work
%     softzone_demo  a grid against a polygon with a hole, and integrals
%                    beside their closed forms
%
%   softzone alone prints this list; names = softzone () returns the names
%   above as a cell array of strings. help NAME describes each function,
%   test NAME runs its tests and demo NAME its examples (for the class
%   zoneindex: test @zoneindex/zoneindex, test @zoneindex/classify, demo
%   @zoneindex/zoneindex); pkg test softzone runs every test of the package. Errors carry identifiers that begin
%   with softzone: and name the function and the rule.
%
%   See also inzone, zonetest, zoneindex, softdens, softstat, softintegral,
%   softmoment, softposterior, softzone_demo.
function names = softzone ()
  list = {'inzone', 'zonetest', 'zoneindex', 'softdens', 'softstat', 'softintegral', ...
          'softmoment', 'softposterior', 'softzone_demo'};
  if (nargout == 0)
    help ('softzone');
  else
    names = list;
  end
end

%!test
%! ## Every function listed is on the path and its help starts with its
%! ## usage lines.
%! for name = softzone ()
%!   assert (any (exist (name{1}) == [2 3]), name{1});
%!   text = help (name{1});
%!   assert (strncmp (text, " -- ", 4), name{1});
%!   assert (! isempty (regexp (text, ['^ -- .*\<' name{1} '\>'], "once")), name{1});
%! endfor

%!demo
%! softzone
