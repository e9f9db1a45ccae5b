## The demo: its counts agree with Octave's inpolygon on the same grid and
## polygon, its picture holds the three point colours and the edges, and the
## exact integrals it prints lie within their bounds of the closed form.

%!test
%! png = [tempname() ".png"];
%! unwind_protect
%!   out = evalc ("counts = softzone_demo (png);");
%!   assert (! isempty (strfind (out, png)));
%!
%!   ## Each line of softintegral, softmoment and softposterior: result,
%!   ## bound, status, closed form, distance; the closed form is itself a
%!   ## double computation, a few units of 2^-53 off.
%!   lines = regexp (out, '[^\n]*soft(integral|moment|posterior)[^\n]*', "match");
%!   assert (numel (lines), 6);
%!   for k = 1:numel (lines)
%!     f = str2double (regexp (lines{k}, '\S+', "match")(end-4:end));
%!     assert (f(3), 0);
%!     assert (abs (f(1) - f(4)) <= f(2) + 4 * eps (f(4)), lines{k});
%!   endfor
%!
%!   ## The demo's polygon: a house with a diamond-shaped hole, on a 0.25 grid,
%!   ## so points fall exactly on the sides, slanted ones included.
%!   [gx, gy] = meshgrid (-0.5:0.25:6.5);
%!   [in_outer, on_outer] = inpolygon (gx(:), gy(:), [0 6 6 3 0], [0 0 4 6 4]);
%!   [in_hole, on_hole] = inpolygon (gx(:), gy(:), [3 4.5 3 1.5], [1 2.5 4 2.5]);
%!   on = on_outer | on_hole;
%!   in = (in_outer & ! in_hole) | on;
%!   assert ([counts.inside, counts.boundary, counts.outside],
%!           [nnz(in & ! on), nnz(on), nnz(! in)]);
%!
%!   ## Pixels near each drawing colour: the outside, inside and boundary
%!   ## markers, and the black edges.
%!   img = double (imread (png));
%!   assert (ndims (img), 3);
%!   near = @(rgb) nnz (sum (abs (img - reshape (255 * rgb, 1, 1, 3)), 3) < 40);
%!   colours = {[0.55 0.6 0.7], [0.1 0.6 0.2], [0.85 0.1 0.1], [0 0 0]};
%!   for k = 1:numel (colours)
%!     assert (near (colours{k}) > 500, "colour %d: %d pixels", k, near (colours{k}));
%!   endfor
%! unwind_protect_cleanup
%!   if (exist (png, "file"))
%!     delete (png);
%!   endif
%! end_unwind_protect
