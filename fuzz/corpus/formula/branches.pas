if (x > 0) and (x < 2) or not (x = 5) then
begin
  z1 := trunc(x) div 2 + round(x) mod 3;
  Result := sqr(z1) + power(2, x)
end
else Result := -abs(x) * $1F + 1.5E-3 (* tail *);