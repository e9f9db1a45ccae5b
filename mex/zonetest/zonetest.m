% -- in = zonetest (X, node)
% -- in = zonetest (X, node, edge)
% -- [in, on] = zonetest (X, node)
% -- [in, on] = zonetest (X, node, edge)
%
%   Which points lie inside a polygon, and which on its boundary.
%
%   Classifies every point of X against the polygon whose vertices are node
%   and whose sides are edge. A point is inside when a horizontal ray from it
%   to the right crosses an odd number of edges (the even-odd rule over the
%   whole edge set), so several rings, holes and repeated edges need no
%   special treatment. A point on the boundary always counts as inside.
%
%   Arguments (real, full double arrays):
%     X      2 x N: the points, row 1 x and row 2 y, one column per point.
%            N may be 0.
%     node   2 x Nnode: the vertices, same layout; vertex v is column v.
%     edge   2 x Nedge (optional): column k holds the numbers of the two
%            vertices at the ends of edge k, counted from 1. The direction
%            of an edge does not matter. Without edge, the vertices form one
%            closed ring in their order: (1,2), (2,3), ..., (Nnode,1); one
%            vertex gives the single edge (1,1). An edge with no columns
%            gives no edges at all, so every point is outside. Rows past the
%            second are still read in storage order, as Nedge consecutive
%            pairs. Inputs after the third are ignored.
%
%   Results (1 x N logical):
%     in     true where the point is inside the polygon or on its boundary.
%     on     true where the point is on the boundary.
%   With zero or one requested output only in is returned.
%
%   Rules:
%   - Vertex numbers are truncated toward zero: 2.9 names vertex 2.
%   - The boundary band is a test on the cross product of the point's
%     vectors to an edge's two ends: |cross| < tol, tol = 1.2207e-5, and
%     only inside the edge's bounding box. Its width in distance is tol
%     divided by the edge's length, in the data's own units: 1.2e-8 m
%     beside a 1 km edge in metres, but 1.2e-3 degrees (up to 135 m)
%     beside a 0.01-degree edge in degrees. A point off an axis-parallel
%     edge by any amount lies outside that edge's bounding box and is not
%     on it.
%   - A point just outside a right-hand side of the polygon can count as
%     inside: a crossing up to 1.2207e-5*(xFar - px) to the left of the point
%     still counts, where px is the point's x and xFar is the largest vertex
%     x (at least 0) plus tol. Every vertex takes part in xFar, also one
%     that no edge uses. This band grows with the point's distance from
%     xFar: in metres, 3.7 m for a point 300 km west of the polygon's
%     east-most vertex; in longitudes west of Greenwich (every x below 0,
%     so xFar is tol), 1.2e-3 degrees (about 100 m) at 100 degrees west.
%     Where such distances matter use inzone, which has no band:
%       zonetest ([300003 300007; 500000 500000], [2e5 8e5 2e5; 0 0 6e5])
%       % gives 1 0: 3 m outside the slanted side still counts as inside
%       inzone ([300003 300007], [500000 500000], [2e5 8e5 2e5], [0 0 6e5])
%       % gives 0 0
%   - Where the ray runs exactly through a vertex, an edge that has the
%     vertex as its lower end counts and one that has it as its upper end
%     does not; horizontal edges are never crossed.
%   - A point with a NaN coordinate is neither inside nor on the boundary.
%     Infinite coordinates follow the same rules as finite ones, with IEEE
%     arithmetic on the infinities: a point at infinity is outside a ring of
%     finite vertices, but a ring with a vertex at infinity can hold it
%     (zonetest([-Inf; 0.5], [-Inf 1 1 -Inf; 0 0 1 1]) gives in = 1).
%   - Requested into a cs-list, as in [r{1:3}] = zonetest(...), Octave
%     fills r{1} and r{2} and leaves r{3} undefined without an error.
%
%   Threads: a call with many points (tens of thousands or more) splits the
%   work among threads, whose work has all ended when the call returns; the
%   results are the same for every thread count. The threads are kept,
%   parked, for the next call, and end when the module is cleared (clear
%   functions, clear all) or Octave exits. Ctrl-C stops a long call (Octave;
%   MATLAB gives a module no way to learn of it). The environment variable
%   SOFTZONE_NUM_THREADS caps the count: a whole number from 1 to 256 (1
%   runs everything on the calling thread); unset, empty, 0 or any other
%   text means one thread per core (at most 256). It is read once, at the
%   first call in a session: set it before starting Octave or MATLAB, e.g.
%   SOFTZONE_NUM_THREADS=1 octave. It is the toolbox's only setting. The
%   32-bit Windows modules always run on one thread.
%
%   Errors, in the order the checks are made:
%     "zonetest requires at least 2 input arguments"
%                                   no input at all, or X alone (once X has
%                                   passed its own shape check)
%     "X must be (2 x N)"           X has not 2 rows
%     "node must be (2 x Nnode)"    node has not 2 rows
%     "X must be a real double array"
%                                   X is not a real, full double array
%                                   (integer, logical, char, complex and
%                                   sparse arrays are refused); likewise
%                                   "node must be ..." and "edge must be ..."
%     "edge must be (2 x Nedge)"    edge has columns but fewer than 2 rows
%     "X has too many columns"      more than 2147483647 columns
%     "node has too many columns"   more than 2147483647 columns, or more
%                                   than 1073741823 without edge
%     "edge has too many columns"   more than 1073741823 columns
%     "edge must hold vertex numbers from 1 to Nnode"
%                                   an edge end that does not truncate to a
%                                   vertex number from 1 to Nnode (NaN too)
%   So X and node both of the wrong shape report "X must be (2 x N)". Octave
%   shows each message after the function's name, as in
%   "zonetest: X must be (2 x N)".
%   On Octave and MATLAB each error also carries an identifier that names
%   its rule: softzone:zonetest:inputCount, XRows, nodeRows, XClass,
%   nodeClass, edgeClass, edgeRows, XColumns, nodeColumns, edgeColumns and
%   edgeEnds, in the order above (err.identifier).
%
%   Example: a square with a square hole, given as two rings of edges.
%     node = [0 4 4 0 1 3 3 1; 0 0 4 4 1 1 3 3];
%     edge = [1 2 3 4 5 6 7 8; 2 3 4 1 6 7 8 5];
%     [in, on] = zonetest([2 0.5 1 5; 2 2 2 2], node, edge)
%     % in = 0 1 1 0, on = 0 0 1 0: the hole, inside, on the hole's side,
%     % outside.
%
%   See also softdens, softstat, inpolygon.

%!test
%! ## The unit square: inside, outside, on a side, on a vertex; the ray
%! ## along the bottom side crosses both vertical sides.
%! [in, on] = zonetest ([0.5 2 1 0 -1; 0.5 0.5 0.5 0 0], [0 1 1 0; 0 0 1 1]);
%! assert (in, logical ([1 0 1 1 0]));
%! assert (on, logical ([0 0 1 1 0]));

%!test
%! ## A square with a square hole, as two rings of edges.
%! node = [0 4 4 0 1 3 3 1; 0 0 4 4 1 1 3 3];
%! edge = [1 2 3 4 5 6 7 8; 2 3 4 1 6 7 8 5];
%! [in, on] = zonetest ([2 0.5 1 5; 2 2 2 2], node, edge);
%! assert ({in, on}, {logical([0 1 1 0]), logical([0 0 1 0])});

%!test
%! ## The boundary band: |cross| = 1e-5 is on the slanted side, 2e-5 not,
%! ## but a crossing 1e-5 to the left of the point still counts.
%! [in, on] = zonetest ([1 1 1; 1.000005 1.00001 1.00002], [0 2 0; 0 0 2]);
%! assert ({in, on}, {logical([1 1 0]), logical([1 0 0])});

%!test
%! ## The crossing band in metres: 3 m east of (outside) the slanted side of
%! ## a triangle 600 km wide still counts as inside, 7 m does not; inzone
%! ## has no band.
%! node = [2e5 8e5 2e5; 0 0 6e5];
%! assert (zonetest ([300003 300007; 500000 500000], node), logical ([1 0]));
%! assert (inzone ([300003 300007], [500000 500000], node(1,:), node(2,:)), logical ([0 0]));

%!error <X must be \(2 x N\)> zonetest (ones (3, 5), 1)
%!error id=softzone:zonetest:XRows zonetest (ones (3, 5), 1)
%!error id=softzone:zonetest:edgeEnds zonetest ([0; 0], [0 1 1; 0 0 1], [1; 4])

%!demo
%! ## A grid mask of a square with a square hole: zonetest takes the points
%! ## as one 2 x N array and gives 1 x N results, reshaped here to the grid.
%! [gx, gy] = meshgrid (0:0.5:4);
%! node = [0 4 4 0 1 3 3 1; 0 0 4 4 1 1 3 3];
%! edge = [1 2 3 4 5 6 7 8; 2 3 4 1 6 7 8 5];
%! [in, on] = zonetest ([gx(:)'; gy(:)'], node, edge);
%! disp (reshape (double (in), size (gx)));
%! printf ("%d points inside, %d of them on the boundary\n", nnz (in), nnz (on));
