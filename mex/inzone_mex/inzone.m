function [in, on] = inzone (x, y, xv, yv)
  if (nargin ~= 4)
    print_usage ();
  end
  if (~ (isreal (x) && isreal (y) && (isnumeric (x) || islogical (x)) && (isnumeric (y) || islogical (y))))
    error ('softzone:inzone:XYClass', 'inzone: X and Y must be real numeric or logical arrays');
  end
  if (~ isequal (size (x), size (y)))
    error ('softzone:inzone:XYSize', 'inzone: X and Y must be arrays of the same size');
  end
  if (~ (isreal (xv) && isreal (yv) && (isnumeric (xv) || islogical (xv)) && (isnumeric (yv) || islogical (yv))))
    error ('softzone:inzone:XVYVClass', 'inzone: XV and YV must be real numeric or logical vectors');
  end
  if (~ (isvector (xv) && isvector (yv) && isequal (size (xv), size (yv))))
    error ('softzone:inzone:XVYVSize', 'inzone: XV and YV must be vectors of the same size');
  end
  [in, on] = inzone_mex (full (double (x)), full (double (y)), full (double (xv)), full (double (yv)));
  in = reshape (in, size (x));
  on = reshape (on, size (x));
end
