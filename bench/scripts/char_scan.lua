-- Classifies every character of a generated text, round after round.
local function next_seed(seed)
  return (seed * 125 + 1) % 16777216
end

local function make_text(words)
  local text = ""
  local line = ""
  local seed = 7
  for _ = 1, words do
    seed = next_seed(seed)
    local length = seed // 4096 % 9 + 1
    local word = ""
    for _ = 1, length do
      seed = next_seed(seed)
      word = word .. string.char(97 + seed // 65536 % 26)
    end
    if seed // 256 % 5 == 0 then
      word = string.char(65 + seed // 8 % 26) .. word
    end
    if seed // 1024 % 11 == 0 then
      word = word .. tostring(seed % 1000)
    end
    line = line .. word
    if seed // 128 % 13 == 0 then
      line = line .. "."
    end
    if #line > 60 then
      text = text .. line .. "\n"
      line = ""
    else
      line = line .. " "
    end
  end
  return text .. line
end

local function scan_text(source, rounds)
  local lower, upper, digits, spaces, lines, other = 0, 0, 0, 0, 0, 0
  local vowels, words, hash = 0, 0, 0
  local length = #source
  for _ = 1, rounds do
    local in_word = false
    for i = 1, length do
      local code = string.byte(source, i)
      local is_letter
      if code >= 97 and code <= 122 then
        lower = lower + 1
        is_letter = true
      elseif code >= 65 and code <= 90 then
        upper = upper + 1
        is_letter = true
      else
        is_letter = false
        if code >= 48 and code <= 57 then
          digits = digits + 1
        elseif code == 32 then
          spaces = spaces + 1
        elseif code == 10 then
          lines = lines + 1
        else
          other = other + 1
        end
      end
      if is_letter and not in_word then
        words = words + 1
      end
      in_word = is_letter
      if code == 97 or code == 101 or code == 105 or code == 111 or code == 117
          or code == 65 or code == 69 or code == 73 or code == 79 or code == 85 then
        vowels = vowels + 1
      end
      hash = (hash * 31 + code) % 1000003
    end
  end
  print("letters = " .. lower .. " lower, " .. upper .. " upper")
  print("digits = " .. digits .. ", spaces = " .. spaces .. ", lines = " .. lines
    .. ", other = " .. other)
  print("vowels = " .. vowels .. ", words = " .. words)
  print("hash = " .. hash)
end

local source = make_text(4000)
print("text length = " .. #source)
scan_text(source, 320)
