-- Sieve of Eratosthenes on a freshly allocated array, several rounds.
local function count_primes(limit)
  local composite = {}
  for i = 0, limit do
    composite[i] = false
  end
  local i = 2
  while i * i <= limit do
    if not composite[i] then
      local j = i * i
      while j <= limit do
        composite[j] = true
        j = j + i
      end
    end
    i = i + 1
  end
  local count = 0
  local largest = 0
  for k = 2, limit do
    if not composite[k] then
      count = count + 1
      largest = k
    end
  end
  return count, largest
end

local limit = 1000000
local rounds = 16
local total = 0
local count, largest
for _ = 1, rounds do
  count, largest = count_primes(limit)
  total = total + count
end
print("primes up to " .. limit .. " = " .. count)
print("largest = " .. largest)
print("total over " .. rounds .. " rounds = " .. total)
