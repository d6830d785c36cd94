-- Small routines that update their caller's variables; Lua returns the new
-- values where our script passes variables by reference.
local function swap(a, b)
  return b, a
end

local function order(lo, hi)
  if lo > hi then
    lo, hi = swap(lo, hi)
  end
  return lo, hi
end

local function advance(x, y, step)
  x = (x + step) % 10007
  y = (y + x) % 10009
  return x, y
end

local function take_digit(n)
  return n % 10, n // 10
end

local function digit_sum(n)
  local sum = 0
  local digit
  while n > 0 do
    digit, n = take_digit(n)
    sum = sum + digit
  end
  return sum
end

local calls = 2500000
local x, y = 1, 2
local swaps = 0
local digits = 0
for i = 1, calls do
  x, y = advance(x, y, i % 100)
  if x > y then
    swaps = swaps + 1
  end
  x, y = order(x, y)
  digits = (digits + digit_sum(x * 10000 + y)) % 1000003
end
print("calls = " .. calls)
print("x = " .. x .. ", y = " .. y)
print("swaps = " .. swaps)
print("digit sum = " .. digits)
