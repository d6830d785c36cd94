-- Builds comma-separated lines by repeated concatenation, then reads them back
-- with length, indexing, search and substring.
local function build_line(seed, count)
  local s = ""
  for i = 1, count do
    s = s .. tostring((seed + i * 7) % 1000) .. ","
  end
  return s
end

local rounds = 7000
local total_length = 0
local found = 0
local check = 0
for r = 1, rounds do
  local line = build_line(r, 400)
  local length = #line
  total_length = total_length + length
  check = (check * 31 + string.byte(line, length // 2)) % 1000003
  local p = string.find(line, tostring(r % 1000) .. ",", 1, true) or 0
  if p > 0 then
    found = found + 1
    check = (check + p) % 1000003
  end
  local part = string.sub(line, r % 50 + 1, r % 50 + 20)
  check = (check * 7 + #part + string.byte(part, 1)) % 1000003
end
print("total length = " .. total_length)
print("found = " .. found)
print("checksum = " .. check)
