## The examples of the README's "Octave in one minute", run as they are
## written (but for pkg, which the package check covers, and help), against
## the figures the README quotes beside them.

%!test
%! here = fileparts (which ("run_test_files"));
%! text = fileread (fullfile (here, "..", "..", "README.md"));
%! part = regexp (text, '## Octave in one minute(.*?)\n## ', "tokens", "once"){1};
%! blocks = regexp (part, '```octave\n(.*?)```', "tokens");
%! assert (numel (blocks) >= 4);
%! code = strjoin (cellfun (@(b) b{1}, blocks, "uniformoutput", false), "\n");
%! code = regexprep (code, '^\s*(pkg|help) [^\n]*$', "", "lineanchors");
%! evalc (code);
%! assert (size (in), [300 300]);
%! assert (nnz (in), 28778);
%! assert (nnz (in != in2), 76);
%! assert (isequal (in3, in2));
%! assert (class (z), "zoneindex");
%! [I1, e1, s1] = softdens (1, 6, L, p, 1.7, 0.3, 1e-9, 1e-9);
%! assert ([round(I1 * 1e10), s1], [3140088115, 0]);
%! assert (round (I * 1e10), 3140085564);
%! assert (err < 1e-15);
