## id = soft_rule_id (fname, message)
## The identifier that softdens or softstat (fname) gives the error with the
## message text: "softzone:<fname>:<rule>", the rule named by the argument
## and what is wrong with it. Both shapes of Limi share "LimiShape", both
## of Prob "ProbShape" and both ways of Nl not being 1 x 1 "NlShape".
function id = soft_rule_id (fname, message)
  rules = {
    "requires \\d+ input",               "inputCount";
    "requires 3 output",                 "outputCount";
    "^Nl must be an integer$",           "NlShape";
    "^softPdfType must not be empty$",   "softPdfTypeEmpty";
    "^softPdfType must be a real",       "softPdfTypeClass";
    "^Unacceptable value",               "softPdfTypeValue";
    "^Nl must be a real",                "NlClass";
    "^Nl must be less than 101$",        "NlTooLarge";
    "^Nl must be at least 1$",           "NlBelowOne";
    "^Limi must be a 1 by",              "LimiShape";
    "^Prob must be a 1 by",              "ProbShape";
    "^Limi\\(2\\)",                      "gridStep";
    "^Limi\\(1\\) and Limi\\(3\\)",      "gridEnds";
    "^Limi\\(3\\) must equal",           "gridLast";
    "^(Mean|C|As|bs|p) must (be )?a scalar$", "Shape";
    "^(\\w+) must be a real double array$",   "Class";
    "^(AbsTol|RelTol) must not be empty$",    "Empty";
  };
  for k = 1:rows (rules)
    tok = regexp (message, rules{k, 1}, "tokens", "once");
    if (! isempty (regexp (message, rules{k, 1}, "once")))
      name = rules{k, 2};
      if (! isempty (tok))
        name = [tok{1} name];
      endif
      id = sprintf ("softzone:%s:%s", fname, name);
      return;
    endif
  endfor
  error ("soft_rule_id: no rule for \"%s\"", message);
endfunction

%!assert (soft_rule_id ("softdens", "C must a scalar"), "softzone:softdens:CShape")
%!assert (soft_rule_id ("softstat", "Limi must be a 1 by 3 vector"), "softzone:softstat:LimiShape")
%!error <no rule> soft_rule_id ("softdens", "no such message")
