-- Recursive quicksort of pseudo-random integers, the array shared with every call.
local function quicksort(a, lo, hi)
  local i = lo
  local j = hi
  local pivot = a[(lo + hi) // 2]
  repeat
    while a[i] < pivot do
      i = i + 1
    end
    while a[j] > pivot do
      j = j - 1
    end
    if i <= j then
      local tmp = a[i]
      a[i] = a[j]
      a[j] = tmp
      i = i + 1
      j = j - 1
    end
  until i > j
  if lo < j then
    quicksort(a, lo, j)
  end
  if i < hi then
    quicksort(a, i, hi)
  end
end

local size = 300000
local rounds = 6
local seed = 1
local check = 0
local unsorted = 0
local a = {}
for r = 1, rounds do
  for i = 0, size - 1 do
    -- A full-period generator whose products stay below 2^31.
    seed = (seed * 125 + 1) % 16777216
    a[i] = seed
  end
  quicksort(a, 0, size - 1)
  for i = 1, size - 1 do
    if a[i - 1] > a[i] then
      unsorted = unsorted + 1
    end
  end
  for i = 0, size - 1 do
    check = (check + (a[i] % 1000) * (i % 1000)) % 1000003
  end
  print("round " .. r .. ": first = " .. a[0] .. ", middle = " .. a[size // 2]
    .. ", last = " .. a[size - 1])
end
print("out of order = " .. unsorted)
print("checksum = " .. check)
