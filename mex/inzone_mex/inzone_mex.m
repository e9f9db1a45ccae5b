% -- [in, on] = inzone_mex (x, y, xv, yv)
%
%   The compiled part of inzone. Call inzone instead: it takes any numeric
%   or logical class, checks the shapes as inpolygon does and gives the
%   results the shape of x.
%
%   x and y are real double arrays with the same number of elements, xv and
%   yv real double arrays with the same number of elements (the vertices,
%   with NaN in xv between rings); none may be sparse or complex. in and on
%   are logical arrays with the rows of x and its other dimensions taken
%   together as columns. The rules are those of inzone.
%
%   Errors (identifier, then the message after "inzone_mex: "):
%     softzone:inzone:inputCount   "inzone_mex requires 4 input arguments"
%     softzone:inzone:outputCount  "inzone_mex gives at most 2 outputs"
%     softzone:inzone:xyClass      "x and y must be real double arrays"
%     softzone:inzone:xyCount      "x and y must have the same number of elements"
%     softzone:inzone:vertexClass  "xv and yv must be real double arrays"
%     softzone:inzone:vertexCount  "xv and yv must have the same number of elements"
%     softzone:inzone:vertexLimit  "xv and yv have too many vertices"
%     softzone:inzone:storage      "not enough memory for the edge search"
%   The checks are made in this order, before anything is created.
%
%   See also inzone.

%!test
%! [in, on] = inzone_mex ([0.5 1; 2 0], [0.5 0.5; 0.5 0], [0 1 1 0], [0; 0; 1; 1]);
%! assert ({in, on}, {logical([1 1; 0 1]), logical([0 1; 0 1])});

%!test
%! ## A 2 x 3 x 2 x gives 2 x 6 results.
%! [in, on] = inzone_mex (zeros (2, 3, 2), zeros (2, 3, 2), [0 1 1], [0 0 1]);
%! assert (size (in), [2 6]);
%! assert (all (in(:)) && all (on(:)));

%!error id=softzone:inzone:inputCount inzone_mex (1, 2, 3)
%!error id=softzone:inzone:outputCount [a, b, c] = inzone_mex (1, 1, 1, 1)
%!error <x and y must be real double arrays> inzone_mex (single (1), 1, 1, 1)
%!error id=softzone:inzone:xyCount inzone_mex ([1 2], 1, 1, 1)
%!error id=softzone:inzone:vertexClass inzone_mex (1, 1, int8 (1), 1)
%!error <xv and yv must have the same number of elements> inzone_mex (1, 1, [1 2], 1)
