-- Three nested counting loops around a little integer arithmetic.
local function nested_sum(n)
  local sum = 0
  for i = 1, n do
    for j = 1, n do
      for k = 1, n do
        sum = (sum + i * j - k + n) % 1000003
      end
    end
  end
  return sum
end

local n = 390
print("n = " .. n)
print("sum = " .. nested_sum(n))
