## classify (zoneindex (node, edge), X) against zonetest (X, node, edge), bit
## for bit, on the polygons of zonetest's own cases and on random and awkward
## ones: holes, bands, an unused far vertex, truncated vertex numbers, edges of
## more than two rows, a comb, repeated vertices, vertices at infinity, NaN
## and infinite points; in batches, with one and two outputs.

## Both functions on the same arguments, the points in three batches.
%!function same_as_zonetest (X, node, varargin)
%!  z = zoneindex (node, varargin{:});
%!  [in0, on0] = zonetest (X, node, varargin{:});
%!  n = columns (X);
%!  cuts = unique ([0, floor(n / 3), floor(2 * n / 3), n]);
%!  for k = 1:numel (cuts) - 1
%!    part = cuts(k)+1:cuts(k+1);
%!    [in, on] = classify (z, X(:, part));
%!    assert ({in, on}, {in0(part), on0(part)});
%!  endfor
%!  assert (classify (z, X), in0);
%!endfunction

## Points spread over the polygon's box, its vertices and the middles of its
## edges (of the closed ring when edge is not given).
%!function X = probes (node, edge, count)
%!  if (nargin < 3)
%!    count = 200;
%!  endif
%!  if (nargin < 2 || isempty (edge))
%!    edge = [1:columns(node); [2:columns(node), 1]];
%!  endif
%!  finite = node(:, all (isfinite (node), 1));
%!  lo = min (finite, [], 2) - 0.5;
%!  hi = max (finite, [], 2) + 0.5;
%!  a = fix (edge(1, :));
%!  b = fix (edge(2, :));
%!  X = [lo + (hi - lo) .* rand(2, count), node, (node(:, a) + node(:, b)) / 2, ...
%!       [NaN 0 Inf -Inf 0; 0 NaN 0 0 Inf]];
%!endfunction

%!test
%! ## zonetest's polygons: the square, the triangles of its band cases, a
%! ## vertex that no edge uses (it moves xFar), the square with a hole.
%! rand ("seed", 5);
%! square = [0 1 1 0; 0 0 1 1];
%! band = [1, 1, 1, 1, 1; 1, 1.000005, 1.00001, 1.00002, 0.999995];
%! same_as_zonetest ([probes(square), [0.5 2 1 0 0.5 1+1e-9 1-1e-9 -1 -1; 0.5 0.5 0.5 0 1 0.5 0.5 0 1]], square);
%! same_as_zonetest ([probes([0 2 0; 0 0 2]), band], [0 2 0; 0 0 2]);
%! same_as_zonetest ([probes([0 2000 0; 0 0 2000]), [1000 1000 1000; 1000.01 1000.02 1000.000000005]], ...
%!                   [0 2000 0; 0 0 2000]);
%! same_as_zonetest ([probes([0 2 0; 0 0 2]), band], [0 2 0 1000; 0 0 2 0], [1 2 3; 2 3 1]);
%! node = [0 4 4 0 1 3 3 1; 0 0 4 4 1 1 3 3];
%! edge = [1 2 3 4 5 6 7 8; 2 3 4 1 6 7 8 5];
%! same_as_zonetest (probes (node, edge, 500), node, edge);

%!test
%! ## Random rings, several rings in one edge list, spikes.
%! rand ("seed", 6);
%! for trial = 1:20
%!   n = 3 + floor (60 * rand ());
%!   t = sort (2 * pi * rand (1, n));
%!   r = 0.2 + rand (1, n);
%!   node = [r .* cos(t); r .* sin(t)];
%!   if (mod (trial, 2))
%!     same_as_zonetest (probes (node, [], 300), node);
%!   else
%!     m = floor (n / 2);
%!     edge = [1:m, m+1:n; [2:m, 1], [m+2:n, m+1]];
%!     same_as_zonetest (probes (node, edge, 300), node, edge);
%!   endif
%! endfor

%!test
%! ## Awkward edge sets: truncated vertex numbers, edges of three rows read
%! ## as pairs, a comb, repeated vertices and edges, a vertex at infinity, a
%! ## single vertex, no edges at all.
%! rand ("seed", 7);
%! node = [0 1 1 0; 0 0 1 1];
%! same_as_zonetest (probes (node, [], 200), node, [1.9 2.5 3.99 4; 2.2 3.1 4 1.7]);
%! same_as_zonetest (probes (node, [], 200), node, [1 3 2 1 4 3; 2 4 3 1 2 4; 3 1 4 2 3 1]);
%! teeth = 50; x0 = (0:teeth-1) / teeth; w = 1 / teeth;
%! comb = [reshape([x0; x0 + w/2; x0 + w/2; x0 + w], 1, []), 1, 0; repmat([0 0 1 1], 1, teeth), -0.1, -0.1];
%! same_as_zonetest (probes (comb, [], 2000), comb);
%! twice = [node, node];
%! same_as_zonetest (probes (node, [], 200), twice, [1:4, 5:8, 1:4; 2:4, 1, 6:8, 5, 2:4, 1]);
%! same_as_zonetest ([probes(node, [], 200), [-Inf; 0.5]], [-Inf 1 1 -Inf; 0 0 1 1]);
%! same_as_zonetest ([0.5 0 1; 0.5 0 0], [0; 0]);
%! same_as_zonetest (probes (node, [], 50), node, zeros (2, 0));
