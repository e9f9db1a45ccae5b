% -- in = inzone (x, y, xv, yv)
% -- [in, on] = inzone (x, y, xv, yv)
%
%   Which points lie inside a polygon, and which on its edges: Octave's
%   inpolygon, computed through the toolbox's compiled zone index.
%
%   The points are (x(k), y(k)); the polygon's vertices are (xv(k), yv(k)).
%   For every input that inpolygon accepts in doubles, inzone gives the same
%   two results, bit for bit: in is true where the point is inside the
%   polygon or on its edges, on is true where it is on an edge. On 10^6
%   points and a ring of 10^4 vertices it is over ten thousand times faster
%   than inpolygon, since most points are answered by a grid of cells that
%   no edge reaches and the others examine only the few edges at their
%   height instead of every edge. Large calls run on several threads (kept
%   between calls; Ctrl-C stops a long call), as
%   zonetest's do: as many as the environment variable SOFTZONE_NUM_THREADS
%   says (read once per session), else one per core; the results never
%   depend on it.
%
%   Arguments:
%     x, y    the points: real numeric or logical arrays of one size, of any
%             number of dimensions. in and on have that size.
%     xv, yv  the vertices: real numeric or logical vectors of one size (both
%             rows or both columns). Each ring is closed from its last vertex
%             back to its first; repeating the first vertex at the end is
%             allowed and changes nothing.
%   Arrays of class single, the integer classes and logical are converted to
%   double first, and sparse arrays to full ones; the results are those of
%   the doubles. inpolygon itself computes single inputs in single and
%   integer inputs in their own class, so for those the two may differ.
%
%   Rules (those of inpolygon, each operation rounded to double):
%     For the edge from vertex i to vertex j (the one before i in its ring),
%     with d = (xv(j)-xv(i))*(y-yv(i)) - (x-xv(i))*(yv(j)-yv(i)):
%     - it is crossed when yv(i) <= y < yv(j) or yv(j) <= y < yv(i), and
%       0 < d*(yv(j)-yv(i)); a point is inside after an odd number of
%       crossings (the even-odd rule over all edges);
%     - the point is on it when x and y lie between the edge's ends (ends
%       included) and d is exactly 0 or the edge is vertical.
%     So on means exactly on, as computed: there is no tolerance band, and a
%     point a rounding error off an edge can be on or off it. Coordinates so
%     small that d*(yv(j)-yv(i)) underflows to 0 give no crossing (a square
%     of side 1e-160 holds no point inside), as in inpolygon.
%
%   Several rings: a NaN in xv ends one ring and starts the next (write NaN
%   in both xv and yv, as mapping data and MATLAB's polygons do). Each ring
%   is closed on itself and the even-odd rule runs over the edges of all of
%   them, so a ring inside another is a hole, and islands are further rings.
%   Leading, trailing and repeated NaN separate nothing more. A NaN in yv
%   alone, where xv holds a number, is a vertex that no point can reach, as
%   in inpolygon: the two edges at it count for nothing and the ring is not
%   closed there. inpolygon refuses NaN in xv ("invalid conversion from NaN
%   to logical value"), so with NaN separators there is nothing to compare.
%
%   Other values: a point with a NaN coordinate is neither inside nor on an
%   edge; infinite coordinates follow the same arithmetic as finite ones.
%   No vertices at all (xv = yv = zeros(1, 0)) give false everywhere.
%
%   Errors (identifier, then the message after "inzone: "), in the order
%   the checks are made. Where inpolygon refuses the same input, the message
%   is inpolygon's, word for word (so code that matches inpolygon's errors
%   matches these): one text covers a pair's values and its sizes, as in
%   inpolygon, and the identifier tells which rule failed.
%     Octave:invalid-fun-call      not 4 inputs (Octave's usage message)
%     softzone:inzone:XYClass      "X and Y must be real arrays of the same size"
%                                  x or y complex, char, cell or struct
%                                  (logical is taken, unlike inpolygon)
%     softzone:inzone:XYSize       "X and Y must be real arrays of the same size"
%                                  x and y of different sizes
%     softzone:inzone:XVYVClass    "XV and YV must be real vectors of the same size"
%                                  xv or yv complex, cell or struct
%     softzone:inzone:XVYVClass    "XV and YV must be numeric or logical vectors, not char"
%                                  xv or yv char (inpolygon takes the
%                                  characters' codes)
%     softzone:inzone:XVYVSize     "XV and YV must be real vectors of the same size"
%                                  xv or yv not a vector (also []), or of
%                                  different sizes (a row and a column too)
%     softzone:inzone:vertexLimit  "xv and yv have too many vertices" (more
%                                  than 1073741823, from the module:
%                                  "inzone_mex: ...")
%     softzone:inzone:storage      "not enough memory for the edge search"
%                                  (from the module)
%
%   Example: a grid mask of a square with a square hole.
%     [x, y] = meshgrid (0:0.5:4);
%     xv = [0 4 4 0 NaN 1 3 3 1];
%     yv = [0 0 4 4 NaN 1 1 3 3];
%     [in, on] = inzone (x, y, xv, yv);   % 9 x 9 logical arrays
%
%   See also inpolygon, zonetest.
function [in, on] = inzone (x, y, xv, yv)
  ## The checks are written out with builtins only: a call on a small
  ## polygon costs little more than the module itself.
  if (nargin ~= 4)
    print_usage ();
  end
  ## inpolygon's texts where inpolygon refuses the input too.
  if (~ ((isnumeric (x) || islogical (x)) && isreal (x) && (isnumeric (y) || islogical (y)) && isreal (y)))
    error ('softzone:inzone:XYClass', 'inzone: X and Y must be real arrays of the same size');
  end
  sx = size (x);
  sy = size (y);
  if (numel (sx) ~= numel (sy) || any (sx ~= sy))
    error ('softzone:inzone:XYSize', 'inzone: X and Y must be real arrays of the same size');
  end
  if (~ ((isnumeric (xv) || islogical (xv)) && isreal (xv) && (isnumeric (yv) || islogical (yv)) && isreal (yv)))
    ## Real but neither numeric nor logical: char, which inpolygon takes.
    if (isreal (xv) && isreal (yv))
      error ('softzone:inzone:XVYVClass', 'inzone: XV and YV must be numeric or logical vectors, not char');
    end
    error ('softzone:inzone:XVYVClass', 'inzone: XV and YV must be real vectors of the same size');
  end
  if (~ (isvector (xv) && isvector (yv) && size (xv, 1) == size (yv, 1) && size (xv, 2) == size (yv, 2)))
    error ('softzone:inzone:XVYVSize', 'inzone: XV and YV must be real vectors of the same size');
  end
  if (~ isa (x, 'double') || issparse (x))
    x = full (double (x));
  end
  if (~ isa (y, 'double') || issparse (y))
    y = full (double (y));
  end
  if (~ isa (xv, 'double') || issparse (xv))
    xv = full (double (xv));
  end
  if (~ isa (yv, 'double') || issparse (yv))
    yv = full (double (yv));
  end
  ## The module gives x's rows and columns; more dimensions need a reshape.
  [in, on] = inzone_mex (x, y, xv, yv);
  if (numel (sx) > 2)
    in = reshape (in, sx);
    on = reshape (on, sx);
  end
end

%!test
%! ## inpolygon's own test: on a corner, inside, outside.
%! [in, on] = inzone ([1, 0, 2], [1, 0, 0], [-1, -1, 1, 1], [-1, 1, 1, -1]);
%! assert (in, [true, true, false]);
%! assert (on, [true, false, false]);

%!test
%! ## The results have the shape of x, here 2 x 2 x 2.
%! x = zeros (2, 2, 2);
%! y = zeros (2, 2, 2);
%! x(1, 1, 1) = 1;
%! y(1, 1, 1) = 1;
%! x(2, 2, 2) = 2;
%! y(2, 2, 2) = -1;
%! [in, on] = inzone (x, y, [-1, -1, 1, 1], [-1, 1, 1, -1]);
%! IN = true (2, 2, 2);
%! IN(2, 2, 2) = false;
%! ON = false (2, 2, 2);
%! ON(1, 1, 1) = true;
%! assert (in, IN);
%! assert (on, ON);

%!test
%! ## Rings separated by NaN: a square with a square hole and an island.
%! xv = [0 4 4 0 NaN 1 3 3 1 NaN 5 6 6 5];
%! yv = [0 0 4 4 NaN 1 1 3 3 NaN 0 0 1 1];
%! [in, on] = inzone ([2 0.5 1 5.5 4.5], [2 2 2 0.5 0.5], xv, yv);
%! assert (in, logical ([0 1 1 1 0]));
%! assert (on, logical ([0 0 1 0 0]));

%!test
%! ## The same results as inpolygon on a grid of points on and off the edges.
%! [x, y] = meshgrid (-1:0.25:3);
%! xv = [0 2 2 1 0];
%! yv = [0 0 2 1 2];
%! [in, on] = inpolygon (x, y, xv, yv);
%! [in2, on2] = inzone (x, y, xv, yv);
%! assert ({in2, on2}, {in, on});

%!test
%! ## Integer, single and logical inputs are converted to double: the
%! ## rectangle [0, 2] x [0, 1], (1, 1) on its top edge, (3, 1) outside.
%! [in, on] = inzone (int8 ([1 3]), single ([1 1]), uint16 ([0 2 2 0]), logical ([0 0 1 1]));
%! assert ({in, on}, {logical([1 0]), logical([1 0])});
%! ## single(0.1) is not 0.1: the point lies just above the edge y = 0.1.
%! [in, on] = inzone (0.5, single (0.1), [0 1 1 0], [0 0 0.1 0.1]);
%! assert ({in, on}, {false, false});
%! ## inpolygon computes in single, where the point is on that edge.
%! [in, on] = inpolygon (0.5, single (0.1), [0 1 1 0], [0 0 0.1 0.1]);
%! assert ({in, on}, {true, true});

%!error <Invalid call> inzone ()
%!error <Invalid call> inzone (1, 2, 3)
%!error id=softzone:inzone:XYClass inzone (1i, 1, [3 4], [5 6])
%!error <X and Y must be real arrays of the same size> inzone ("a", 1, [3 4], [5 6])
%!error id=softzone:inzone:XYSize inzone (1, [1 2], [3 4], [5 6])
%!error id=softzone:inzone:XVYVClass inzone (1, 1, {3, 4}, [5 6])
%!error id=softzone:inzone:XVYVSize inzone (1, 1, [3 4], [5; 6])
%!error <XV and YV must be real vectors of the same size> inzone (1, 1, ones (2), ones (2))

%!demo
%! ## A grid mask of a square with a square hole: 1 inside, 0 outside.
%! [x, y] = meshgrid (0:0.5:4);
%! xv = [0 4 4 0 NaN 1 3 3 1];
%! yv = [0 0 4 4 NaN 1 1 3 3];
%! [in, on] = inzone (x, y, xv, yv);
%! disp (double (in));
%! printf ("%d points inside, %d of them on an edge\n", nnz (in), nnz (on));

%!demo
%! ## inzone against inpolygon on a ring of 10^4 vertices and 10^4 points.
%! t = 2 * pi * (0:9999) / 10000;
%! r = 1 + 0.3 * sin (8 * t);
%! xv = r .* cos (t);
%! yv = r .* sin (t);
%! x = 2.8 * rand (100) - 1.4;
%! y = 2.8 * rand (100) - 1.4;
%! tic; [in, on] = inzone (x, y, xv, yv); t1 = toc;
%! tic; [in2, on2] = inpolygon (x, y, xv, yv); t2 = toc;
%! printf ("inzone %.4f s, inpolygon %.2f s, same results: %d\n", t1, t2,
%!         isequal (in, in2) && isequal (on, on2));
