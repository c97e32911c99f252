Mass spectrum of ethanol
2
7
m/z                 
        15#
        27#
        29#
        31#
        43#
        45#
        46#
Abundance           
         8#
        22#
        23#
       100#
         8#
        51#
        17#
15                  #
27                  #
29                  #
31                  #
43                  #
45                  #
46                  #
