% -- display (z)
%
%   Shows a zone index as "name =" and its summary (disp).
function display (z)
  printf ("%s =\n\n", inputname (1));
  disp (z);
  printf ("\n");
end
