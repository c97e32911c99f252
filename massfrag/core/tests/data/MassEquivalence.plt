/data/Data/RoreRuru/MassEquivalence.plt
2
4
m/z                 
        41#
        58#
        86#
        86#
Signal              
      12.5#
       100#
          #
         0#
41                  #
58                  #
86                  #
86                  #
LINE
         6#
         X#
         1#
         2#
         4#
  58.00000#
  58.00000#
         6#
         Y#
         1#
         2#
         4#
 0.000E+00#
       100#
