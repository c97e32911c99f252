Mass spectrum of lidocaine, made for the Zelvix sample (not measured)
2
13
m/z                 
        30#
        42#
        44#
        56#
        58#
        72#
        77#
        86#
        91#
       105#
       120#
       148#
       234#
Abundance           
         6#
         4#
         5#
         3#
         9#
         4#
         3#
       100#
         3#
         2#
         4#
         1#
         6#
30                  #
42                  #
44                  #
56                  #
58                  #
72                  #
77                  #
86                  #
91                  #
105                 #
120                 #
148                 #
234                 #
