## cases = soft_density_error_cases ()
## The bad soft densities, normal factors and tolerances that softdens and
## softstat refuse alike, each with its message: a cell array of rows
## {changes, message}, changes being a struct of the arguments that differ
## from a valid call (see soft_arguments). The rows follow the order in
## which the checks are made.
function cases = soft_density_error_cases ()
  grid = @(kind, Nl, Limi, Prob) struct ("softPdfType", kind, "Nl", Nl,
                                          "Limi", Limi, "Prob", Prob);
  big = 2^31;
  cases = {
    ## The shape of Nl comes first, before a bad kind or an empty one.
    struct("Nl", [4 4]),                          "Nl must be an integer";
    struct("Nl", [4; 4]),                         "Nl must be an integer";
    struct("Nl", []),                             "Nl must be an integer";
    struct("Nl", [4 4], "softPdfType", 9),        "Nl must be an integer";
    struct("Nl", [4 4], "softPdfType", []),       "Nl must be an integer";
    ## The two values read before any other test.
    struct("softPdfType", []),                    "softPdfType must not be empty";
    struct("softPdfType", zeros (1, 0)),          "softPdfType must not be empty";
    struct("softPdfType", int32(1)),              "softPdfType must be a real double array";
    struct("softPdfType", "a"),                   "softPdfType must be a real double array";
    struct("softPdfType", 1 + 1i),                "softPdfType must be a real double array";
    struct("softPdfType", sparse(1)),             "softPdfType must be a real double array";
    struct("softPdfType", {{1}}),                 "softPdfType must be a real double array";
    struct("Nl", true),                           "Nl must be a real double array";
    struct("Nl", single(4)),                      "Nl must be a real double array";
    struct("Nl", uint8(4)),                       "Nl must be a real double array";
    ## Nl's upper limit, whatever the kind.
    grid(1, 102, 0:101, ones(1, 101)),            "Nl must be less than 101";
    grid(4, 102, [0 1 101], ones(1, 102)),        "Nl must be less than 101";
    grid(7, 102, [0 1 2], 1),                     "Nl must be less than 101";
    ## NaN or out of range: -2147483648, refused by the next shape test.
    grid(1, 1e10, [0 1 2 3], [1 1 1]),            "Limi must be a 1 by Nl vector";
    grid(1, NaN, [0 1 2 3], [1 1 1]),             "Limi must be a 1 by Nl vector";
    grid(2, NaN, [0 1 2 3], [1 1 1 1]),           "Limi must be a 1 by Nl vector";
    grid(3, NaN, [0 1 3], [1 1 1]),               "Prob must be a 1 by Nl-1 vector";
    grid(4, NaN, [0 1 3], [1 1 1 1]),             "Prob must be a 1 by Nl vector";
    grid(4, big, [0 1 3], [1 1 1 1]),             "Prob must be a 1 by Nl vector";
    grid(2, -3, zeros(1, 0), zeros(1, 0)),        "Limi must be a 1 by Nl vector";
    ## The kind, reported only after Nl has passed.
    grid(0, 4, [0 1 2 3], [1 1 1]),               "Unacceptable value for softPdfType";
    grid(5, 4, [0 1 3], [1 1 1 1]),               "Unacceptable value for softPdfType";
    grid(0.5, 4, [0 1 2 3], [1 1 1]),             "Unacceptable value for softPdfType";
    grid(-0.5, 4, [0 1 2 3], [1 1 1]),            "Unacceptable value for softPdfType";
    grid(NaN, 4, [0 1 2 3], [1 1 1]),             "Unacceptable value for softPdfType";
    grid([0 1 1], 4, [0 1 2 3], [1 1 1]),         "Unacceptable value for softPdfType";
    ## Limi and Prob.
    grid(3, 4, [0; 1; 3], [1 1 1]),               "Limi must be a 1 by 3 vector";
    grid(4, 4, [0 1 2 3], [1 1 1 1]),             "Limi must be a 1 by 3 vector";
    grid(1, 4, [0 1 3], [1 1 1]),                 "Limi must be a 1 by Nl vector";
    grid(2, 4, [0; 1; 2; 3], [1 1 1 1]),          "Limi must be a 1 by Nl vector";
    grid(1, 5, 0:4, ones(1, 5)),                  "Prob must be a 1 by Nl-1 vector";
    grid(3, 5, [0 1 4], ones(1, 5)),              "Prob must be a 1 by Nl-1 vector";
    grid(2, 5, 0:4, ones(1, 4)),                  "Prob must be a 1 by Nl vector";
    grid(4, 5, [0 1 4], ones(1, 4)),              "Prob must be a 1 by Nl vector";
    grid(2, 2, [0 1], [1; 1]),                    "Prob must be a 1 by Nl vector";
    grid(1, 0, zeros(1, 0), zeros(1, 0)),         "Prob must be a 1 by Nl-1 vector";
    ## The normal factor; the first failing test wins.
    struct("Mean", [1 2]),                        "Mean must be a scalar";
    struct("Mean", []),                           "Mean must be a scalar";
    struct("C", []),                              "C must a scalar";
    struct("C", [1; 2]),                          "C must a scalar";
    struct("Mean", [1 2], "C", []),               "Mean must be a scalar";
    struct("Limi", logical([0 1 1 1]), "C", []),  "C must a scalar";
    ## Values read as doubles, once every shape has passed.
    struct("Limi", logical([0 1 1 1])),           "Limi must be a real double array";
    struct("Limi", sparse([0 1 2 3])),            "Limi must be a real double array";
    struct("Prob", single([0.2 0.5 0.3])),        "Prob must be a real double array";
    struct("Prob", complex([0.2 0.5 0.3], 0)),    "Prob must be a real double array";
    struct("Mean", int32(1)),                     "Mean must be a real double array";
    struct("C", complex(1, 0)),                   "C must be a real double array";
    struct("AbsTol", []),                         "AbsTol must not be empty";
    struct("AbsTol", "ab"),                       "AbsTol must be a real double array";
    struct("AbsTol", [], "RelTol", "x"),          "AbsTol must not be empty";
    struct("RelTol", zeros(1, 0)),                "RelTol must not be empty";
    struct("RelTol", sparse(1e-9)),               "RelTol must be a real double array";
    ## Densities without limits, and grids that are none.
    grid(2, 0, zeros(1, 0), zeros(1, 0)),         "Nl must be at least 1";
    grid(4, 0, [0 1 2], zeros(1, 0)),             "Nl must be at least 1";
    grid(3, 4, [0 0 3], [1 1 1]),                 "Limi(2) must be a positive finite step";
    grid(4, 4, [3 -1 0], [1 1 1 1]),              "Limi(2) must be a positive finite step";
    grid(3, 4, [0 NaN 3], [1 1 1]),               "Limi(2) must be a positive finite step";
    grid(3, 4, [0 Inf 3], [1 1 1]),               "Limi(2) must be a positive finite step";
    grid(3, 4, [-Inf 1 3], [1 1 1]),              "Limi(1) and Limi(3) must be finite";
    grid(4, 4, [0 1 NaN], [1 1 1 1]),             "Limi(1) and Limi(3) must be finite";
    grid(3, 4, [0 1 2.5], [1 1 1]),               "Limi(3) must equal Limi(1)+(Nl-1)*Limi(2)";
    grid(4, 4, [0 1 3.001], [1 1 1 1]),           "Limi(3) must equal Limi(1)+(Nl-1)*Limi(2)";
    grid(4, 1, [2 1 3], 1),                       "Limi(3) must equal Limi(1)+(Nl-1)*Limi(2)";
  };
endfunction

%!assert (columns (soft_density_error_cases ()), 2)
