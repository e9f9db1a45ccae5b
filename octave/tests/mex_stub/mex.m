## A stand-in for MATLAB's mex command, for the test of mex/build_mex.m under
## Octave: each call with arguments is booked in the global mex_stub_calls and
## writes nothing. Called without arguments, as in
## mex.getCompilerConfigurations('C++', 'Selected'), it gives a struct whose
## getCompilerConfigurations reports the compiler named by the global
## mex_stub_compiler, or fails when that is empty.
function out = mex (varargin)
  global mex_stub_calls mex_stub_compiler
  if (nargin == 0)
    out.getCompilerConfigurations = @(lang, which) selected (mex_stub_compiler);
    return;
  endif
  mex_stub_calls{end + 1} = varargin;
endfunction

function cc = selected (name)
  if (isempty (name))
    error ("mex_stub: no compiler selected");
  endif
  cc = struct ("ShortName", name, "Name", name);
endfunction
