z1 := exp(-x/3);
z2 := cos(2*x); { comment }
Result := z1*z2; // end