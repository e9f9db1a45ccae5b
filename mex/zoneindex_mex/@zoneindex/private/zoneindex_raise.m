% -- zoneindex_raise (name, fault)
%
%   Raises the fault that zoneindex_mex reported (the codes of
%   "<identifier> <message>") as the error of function name.
function zoneindex_raise (name, fault)
  text = char (fault);
  space = find (text == " ", 1);
  error (text(1:space-1), "%s: %s", name, text(space+1:end));
end
