% -- z = zoneindex (node)
% -- z = zoneindex (node, edge)
% -- z = zoneindex ()
%
%   A polygon prepared once for zonetest's question: the zone index of the
%   vertices node and the sides edge is built here, and classify (z, X) then
%   answers batch after batch of points against it with nothing built
%   again. [in, on] = classify (z, X) is zonetest (X, node, edge), bit for
%   bit, for every X.
%
%   Arguments (real, full double arrays), as zonetest takes them:
%     node   2 x Nnode: the vertices, row 1 x and row 2 y.
%     edge   2 x Nedge (optional): column k holds the numbers of the two
%            vertices at the ends of edge k, counted from 1 (truncated
%            toward zero). Without edge the vertices form one closed ring in
%            their order, (1,2), ..., (Nnode,1); an edge with no columns
%            gives no edges at all.
%   zoneindex () is the index of no vertices (every point outside), the
%   form that load needs.
%
%   The object: z holds node and edge and a handle to the index, which lives
%   in the compiled module zoneindex_mex. Displayed, it shows the vertex and
%   edge counts and the memory the index holds. Copies share one index,
%   which is released when the last copy is cleared (clear z), by an
%   onCleanup object inside z. save keeps node and edge (Octave's text,
%   binary and hdf5 formats, MAT -v7), and load builds the index again.
%   (Octave 7.3's MAT -v6 writer cannot hold two objects of one class in a
%   file, this class or any other: save such files with -v7.)
%
%   The index lives in the module that built it, and z keeps that module
%   loaded: in Octave, clear all, clear functions, clear classes and pkg
%   unload leave a surviving copy of z (say in the root's appdata) working,
%   and the module goes when the last zone index does (clear mex clears no
%   module in Octave). Where a host unloads the module all the same (MATLAB's
%   clear mex), an index of the earlier load gives the error
%   softzone:zoneindex:stale and must be prepared again, z = zoneindex
%   (node, edge); it never reaches freed memory. Classification runs on the
%   toolbox's threads as zonetest's does (SOFTZONE_NUM_THREADS, else one per
%   core) and stops at Ctrl-C.
%
%   Errors (identifier, then the message after "zoneindex: "), those of
%   zonetest for node and edge, in zonetest's order:
%     Octave:invalid-fun-call         more than 2 inputs ("called with too many inputs")
%     softzone:zoneindex:nodeRows     "node must be (2 x Nnode)"
%     softzone:zoneindex:nodeClass    "node must be a real double array"
%     softzone:zoneindex:edgeClass    "edge must be a real double array"
%     softzone:zoneindex:edgeRows     "edge must be (2 x Nedge)"
%     softzone:zoneindex:nodeColumns  "node has too many columns"
%     softzone:zoneindex:edgeColumns  "edge has too many columns"
%     softzone:zoneindex:edgeEnds     "edge must hold vertex numbers from 1 to Nnode"
%     softzone:zoneindex:storage      "out of memory for the zone index"
%
%   Example: a ring prepared once, two batches of points.
%     t = linspace (0, 2*pi, 1001)(1:end-1);
%     z = zoneindex ([cos(t); sin(t)])       % 1000 vertices, 1000 edges
%     in = classify (z, rand (2, 5) - 0.5);  % all inside
%     [in, on] = classify (z, [0 2; 0 0]);   % in = [1 0], on = [0 0]
%
%   See also classify, zonetest, inzone.
function z = zoneindex (node, edge)
  if (nargin > 2)
    print_usage ();
  end
  ring = nargin < 2;
  if (nargin == 0)
    node = zeros (2, 0);
  end
  if (ring)
    edge = [];
    [handle, info, fault] = zoneindex_mex (1, node);
  else
    [handle, info, fault] = zoneindex_mex (1, node, edge);
  end
  if (! isempty (fault))
    zoneindex_raise ("zoneindex", fault);
  end
  s.node = node;
  s.edge = edge;
  s.ring = ring;
  s.handle = handle;
  s.info = info;
  ## The module through a handle made now, which reaches it wherever the
  ## path goes later (pkg unload).
  engine = @zoneindex_mex;
  s.release = onCleanup (@() engine (3, handle));
  z = class (s, "zoneindex");
end

%!shared node, edge, X
%! t = linspace (0, 2*pi, 201)(1:end-1);
%! r = 1 + 0.3 * sin (5 * t);
%! node = [r .* cos(t), 0.4 * cos(t); r .* sin(t), -0.4 * sin(t)];
%! edge = [1:200, 201:400; [2:200 1], [202:400 201]];
%! rand ("seed", 3);
%! X = [rand(2, 3000) * 3 - 1.5, node, (node(:, 1:50) + node(:, 2:51)) / 2, [NaN 0; 0 NaN]];

%!test
%! ## The results of zonetest on the same arguments, batch after batch.
%! z = zoneindex (node, edge);
%! for k = 1:3
%!   batch = X(:, k:3:end);
%!   [in, on] = classify (z, batch);
%!   [in0, on0] = zonetest (batch, node, edge);
%!   assert ({in, on}, {in0, on0});
%! end
%! assert (classify (z, X), zonetest (X, node, edge));
%! ## Without edge, the closed ring through the vertices, as in zonetest.
%! zr = zoneindex (node);
%! [in, on] = classify (zr, X);
%! [in0, on0] = zonetest (X, node);
%! assert ({in, on}, {in0, on0});

%!test
%! ## No points, one point, no vertices, and no edges.
%! z = zoneindex (node, edge);
%! [in, on] = classify (z, zeros (2, 0));
%! assert ({size(in), size(on), class(in)}, {[1 0], [1 0], "logical"});
%! assert (classify (z, [0.9; 0]), true);
%! assert (classify (zoneindex (), [0; 0]), false);
%! assert (classify (zoneindex (node, zeros (2, 0)), [0.9; 0]), false);

%!test
%! ## Clearing the last copy releases the index; copies share it.
%! [count0, bytes0] = zoneindex_mex (4);
%! z = zoneindex (node, edge);
%! w = z;
%! [count, bytes] = zoneindex_mex (4);
%! assert (count, count0 + 1);
%! assert (bytes > bytes0);
%! clear z
%! assert (zoneindex_mex (4), count0 + 1);
%! clear w
%! assert (zoneindex_mex (4), count0);

%!test
%! ## save and load keep the polygon and build the index again.
%! z = zoneindex (node, edge);
%! zr = zoneindex (node);
%! for format = {"-text", "-binary", "-hdf5", "-v7"}
%!   file = [tempname() ".mat"];
%!   unwind_protect
%!     lastwarn ("");
%!     save (format{1}, file, "z", "zr");
%!     assert (lastwarn (), "");  # nothing of the release hook is saved
%!     loaded = load (file);
%!     assert (class (loaded.z), "zoneindex");
%!     assert (classify (loaded.z, X), classify (z, X));
%!     [in, on] = classify (loaded.zr, X);
%!     [in0, on0] = zonetest (X, node);
%!     assert ({in, on}, {in0, on0});
%!   unwind_protect_cleanup
%!     unlink (file);
%!   end_unwind_protect
%! end

%!test
%! ## The display: counts and memory.
%! z = zoneindex (node, edge);
%! text = evalc ("z");
%! assert (! isempty (regexp (text, "^z =", "once")));
%! assert (! isempty (strfind (text, "zoneindex: 400 vertices, 400 edges, index ")));
%! assert (! isempty (strfind (evalc ("disp (z)"), "400 vertices")));

%!error <called with too many inputs> zoneindex (1, 2, 3)
%!error id=softzone:zoneindex:nodeRows zoneindex ([1 2 3])
%!error <zoneindex: node must be \(2 x Nnode\)> zoneindex ([1 2 3])
%!error id=softzone:zoneindex:nodeClass zoneindex (int8 ([1; 2]))
%!error id=softzone:zoneindex:nodeClass zoneindex ([1i; 2])
%!error id=softzone:zoneindex:edgeClass zoneindex ([0 1 1; 0 0 1], single ([1; 2]))
%!error id=softzone:zoneindex:edgeRows zoneindex ([0 1 1; 0 0 1], [1 2])
%!error <zoneindex: edge must hold vertex numbers from 1 to Nnode> zoneindex ([0 1 1; 0 0 1], [1; 4])
%!error id=softzone:zoneindex:edgeEnds zoneindex ([0 1 1; 0 0 1], [1; NaN])

%!demo
%! ## A coastline prepared once, then classified batch after batch, as a
%! ## survey read in pieces would be.
%! t = linspace (0, 2*pi, 20001)(1:end-1);
%! r = 1 + 0.2 * sin (40 * t) .* cos (3 * t);
%! z = zoneindex ([r .* cos(t); r .* sin(t)])
%! inside = 0;
%! for batch = 1:10
%!   X = 2.4 * rand (2, 10000) - 1.2;
%!   inside += nnz (classify (z, X));
%! end
%! printf ("%d of 100000 points inside\n", inside);
