## zonetest through GNU Octave: classification, the default ring, holes, the
## argument checks and their messages in order, the conversions of vertex
## numbers, and the results for zero, one and two requested outputs.

## Classifies the points of a table {x, y, in, on; ...} and reports the
## first row whose results differ.
%!function check_points (cases, node, varargin)
%!  X = [cases{:, 1}; cases{:, 2}];
%!  [in, on] = zonetest (X, node, varargin{:});
%!  for k = 1:rows (cases)
%!    got = [in(k), on(k)];
%!    want = logical ([cases{k, 3}, cases{k, 4}]);
%!    assert (isequal (got, want), "point (%.12g, %.12g): in, on = %d, %d, expected %d, %d",
%!            cases{k, 1}, cases{k, 2}, got, want);
%!  endfor
%!endfunction

%!shared square, ring
%! square = [0 1 1 0; 0 0 1 1];
%! ## An outer square with a square hole, as two rings of explicit edges.
%! ring.node = [0 4 4 0 1 3 3 1; 0 0 4 4 1 1 3 3];
%! ring.edge = [1 2 3 4 5 6 7 8; 2 3 4 1 6 7 8 5];

## The unit square with its default ring.
%!test
%! check_points ({0.5, 0.5, 1, 0;      # one crossing
%!                2, 0.5, 0, 0;        # no edge to the right
%!                1, 0.5, 1, 1;        # on the right side
%!                0, 0, 1, 1;          # on a vertex
%!                0.5, 1, 1, 1;        # on the horizontal top side
%!                1 + 1e-9, 0.5, 0, 0; # outside the right side's box
%!                1 - 1e-9, 0.5, 1, 0;
%!                -1, 0, 0, 0;         # ray along the bottom side
%!                -1, 1, 0, 0},        # ray along the top side
%!               square);

## The boundary band and the crossing band, on a small and a large triangle.
%!test
%! check_points ({1, 1, 1, 1;
%!                1, 1.000005, 1, 1;   # |cross| = 1e-5 < tol
%!                1, 1.00001, 1, 0;    # crossing 1e-5 left of the point counts
%!                1, 1.00002, 0, 0},   # too far to the left
%!               [0 2 0; 0 0 2]);
%! check_points ({1000, 1000.01, 1, 0;
%!                1000, 1000.02, 0, 0;
%!                1000, 1000.000000005, 1, 1},
%!               [0 2000 0; 0 0 2000]);

## A vertex that no edge uses still moves xFar, and with it the crossing band.
%!test
%! node = [0 2 0 1000; 0 0 2 0];
%! check_points ({1, 1.00002, 1, 0}, node, [1 2 3; 2 3 1]);
%! check_points ({1, 1.00002, 0, 0}, node(:, 1:3), [1 2 3; 2 3 1]);

## A hole given as a second ring of edges.
%!test
%! check_points ({2, 2, 0, 0;          # inside the hole
%!                0.5, 2, 1, 0;        # between the rings
%!                1, 2, 1, 1;          # on the hole's side
%!                5, 2, 0, 0},
%!               ring.node, ring.edge);

## Against Octave's inpolygon on random points away from every side: the two
## rings' interiors, less the hole.
%!test
%! rand ("state", 20240601);
%! P = 5 * rand (2, 4000) - 0.5;
%! near = @(v, a) abs (v - a) < 1e-3;
%! keep = ! any ([near(P(1,:), 0); near(P(1,:), 4); near(P(1,:), 1); near(P(1,:), 3);
%!                near(P(2,:), 0); near(P(2,:), 4); near(P(2,:), 1); near(P(2,:), 3)]);
%! P = P(:, keep);
%! expected = xor (inpolygon (P(1,:), P(2,:), [0 4 4 0], [0 0 4 4]),
%!                 inpolygon (P(1,:), P(2,:), [1 3 3 1], [1 1 3 3]));
%! [in, on] = zonetest (P, ring.node, ring.edge);
%! assert (in, expected);
%! assert (! any (on));

## Degenerate edge sets.
%!test
%! ## An edge from a vertex to itself marks that point only, with no crossing.
%! check_points ({2, 2, 1, 1; 2.5, 2, 0, 0; 1.5, 2, 0, 0}, [2; 2], [1; 1]);
%! ## One vertex and the default ring: the single edge (1, 1).
%! check_points ({2, 2, 1, 1; 2, 2.5, 0, 0}, [2; 2]);
%! ## Two vertices and the default ring: the same segment twice.
%! check_points ({0.5, 0.5, 1, 1; 0.5, 0.6, 0, 0; -1, 0.5, 0, 0}, [0 1; 0 1]);
%! ## An edge listed twice adds two crossings, which cancel.
%! check_points ({0.5, 0.5, 0, 0; 1, 0.5, 1, 1}, square, [1 2 2 3 4; 2 3 3 4 1]);
%! ## An edge input with no columns: no edges at all.
%! check_points ({0.5, 0.5, 0, 0; 0, 0, 0, 0}, square, zeros (2, 0));
%! check_points ({0.5, 0.5, 0, 0}, square, zeros (1, 0));

## Points that are not finite: NaN is neither inside nor on; infinities are
## outside the closed ring.
%!test
%! check_points ({NaN, 0.5, 0, 0; 0.5, NaN, 0, 0; NaN, NaN, 0, 0;
%!                Inf, 0.5, 0, 0; -Inf, 0.5, 0, 0; 0.5, Inf, 0, 0; 0.5, -Inf, 0, 0},
%!               square);

## Vertex numbers are truncated toward zero; an edge input with more than two
## rows is read in storage order as consecutive pairs.
%!test
%! P = [0.5 1 2 0; 0.5 0.5 0.5 0];
%! [in0, on0] = zonetest (P, square);
%! [in1, on1] = zonetest (P, square, [1.9 2.5 3.999 4.2; 2.1 3 4 1.7]);
%! assert ({in1, on1}, {in0, on0});
%! [in2, on2] = zonetest (P, square, reshape ([1 2 2 3 3 4 4 1], 4, 2));
%! assert ({in2, on2}, {in0, on0});
%! ## Inputs after the third are ignored.
%! [in3, on3] = zonetest (P, square, [1 2 3 4; 2 3 4 1], "ignored", {});
%! assert ({in3, on3}, {in0, on0});

## Shapes and classes of the results for zero, one and two requested outputs.
%!test
%! P = [0.5 2 1; 0.5 0.5 0.5];
%! zonetest (P, square);
%! assert (ans, logical ([1 0 1]));
%! in = zonetest (P, square);
%! assert (in, logical ([1 0 1]));
%! [in, on] = zonetest (P, square);
%! assert ({in, on}, {logical([1 0 1]), logical([0 0 1])});
%! [in, on] = zonetest (zeros (2, 0), square);
%! assert ({class(in), size(in), class(on), size(on)}, {"logical", [1 0], "logical", [1 0]});
## No third result exists.
%!error <element number 3 undefined in return list> [a, b, c] = zonetest ([0; 0], [0 1 1 0; 0 0 1 1]);

## The argument checks: each bad input, its message and its identifier, in
## the order the checks are made (the first failing check wins).
%!test
%! X = [0.5 2; 0.5 0.5];
%! cases = {
%!   {},                                   "zonetest requires at least 2 input arguments",    "inputCount";
%!   {X},                                  "zonetest requires at least 2 input arguments",    "inputCount";
%!   {ones(3, 5)},                         "X must be (2 x N)",                               "XRows";
%!   {ones(3, 5), ones(1, 4)},             "X must be (2 x N)",                               "XRows";
%!   {ones(1, 0), square},                 "X must be (2 x N)",                               "XRows";
%!   {"ab", square},                       "X must be (2 x N)",                               "XRows";
%!   {X, ones(1, 4)},                      "node must be (2 x Nnode)",                        "nodeRows";
%!   {X, ones(3, 4), ones(1, 2)},          "node must be (2 x Nnode)",                        "nodeRows";
%!   {int32(X), ones(1, 4)},               "node must be (2 x Nnode)",                        "nodeRows";
%!   {int32(X), square},                   "X must be a real double array",                   "XClass";
%!   {single(X), square},                  "X must be a real double array",                   "XClass";
%!   {X > 0, square},                      "X must be a real double array",                   "XClass";
%!   {["ab"; "cd"], square},               "X must be a real double array",                   "XClass";
%!   {complex(X, 0), square},              "X must be a real double array",                   "XClass";
%!   {sparse(X), square},                  "X must be a real double array",                   "XClass";
%!   {X, int8(square)},                    "node must be a real double array",                "nodeClass";
%!   {X, square + 1i},                     "node must be a real double array",                "nodeClass";
%!   {X, sparse(square)},                  "node must be a real double array",                "nodeClass";
%!   {int32(X), int8(square)},             "X must be a real double array",                   "XClass";
%!   {X, square, int32([1; 2])},           "edge must be a real double array",                "edgeClass";
%!   {X, square, {1, 2}},                  "edge must be a real double array",                "edgeClass";
%!   {X, square, [1 2 3]},                 "edge must be (2 x Nedge)",                        "edgeRows";
%!   {int32(X), square, [1 2 3]},          "X must be a real double array",                   "XClass";
%!   {X, square, [1; 5]},                  "edge must hold vertex numbers from 1 to Nnode",   "edgeEnds";
%!   {X, square, [0.99; 2]},              "edge must hold vertex numbers from 1 to Nnode",   "edgeEnds";
%!   {X, square, [1; -0.5]},               "edge must hold vertex numbers from 1 to Nnode",   "edgeEnds";
%!   {X, square, [1; NaN]},                "edge must hold vertex numbers from 1 to Nnode",   "edgeEnds";
%!   {X, square, [1; Inf]},                "edge must hold vertex numbers from 1 to Nnode",   "edgeEnds";
%!   {X, zeros(2, 0), [1; 1]},             "edge must hold vertex numbers from 1 to Nnode",   "edgeEnds";
%! };
%! for k = 1:rows (cases)
%!   args = cases{k, 1};
%!   [got, id] = message_of (@() zonetest (args{:}));
%!   assert (strcmp (got, ["zonetest: " cases{k, 2}]), "case %d: got \"%s\"", k, got);
%!   assert (strcmp (id, ["softzone:zonetest:" cases{k, 3}]), "case %d: identifier %s", k, id);
%! endfor

## The help text comes from zonetest.m while a call runs the module.
%!test
%! assert (regexp (which ("zonetest"), '\.mex$', "once") > 0);
%! text = help ("zonetest");
%! assert (strncmp (text, " -- in = zonetest (X, node)", 27));
%! assert (! isempty (strfind (text, "1.2207e-5")));
