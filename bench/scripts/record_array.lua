-- Particles as records in an array: field reads and writes through an index.
local width = 1000
local height = 700

local function next_seed(seed)
  return (seed * 125 + 1) % 16777216
end

local function make_particles(count)
  local particles = {}
  local seed = 11
  for i = 0, count - 1 do
    local p = {}
    seed = next_seed(seed)
    p.x = seed // 16 % width
    seed = next_seed(seed)
    p.y = seed // 16 % height
    seed = next_seed(seed)
    p.vx = seed // 16 % 7 - 3
    seed = next_seed(seed)
    p.vy = seed // 16 % 5 - 2
    particles[i] = p
  end
  return particles
end

-- Moves every particle once; a particle that would leave the box reverses instead.
local function step(particles, count)
  local bounces = 0
  for i = 0, count - 1 do
    local p = particles[i]
    p.x = p.x + p.vx
    if p.x < 0 or p.x >= width then
      p.vx = -p.vx
      p.x = p.x + p.vx
      bounces = bounces + 1
    end
    p.y = p.y + p.vy
    if p.y < 0 or p.y >= height then
      p.vy = -p.vy
      p.y = p.y + p.vy
      bounces = bounces + 1
    end
  end
  return bounces
end

local function energy(p)
  return p.vx * p.vx + p.vy * p.vy
end

local count = 2000
local steps = 7000
local particles = make_particles(count)
local bounces = 0
for _ = 1, steps do
  bounces = bounces + step(particles, count)
end
local sum_x, sum_y, sum_energy, check = 0, 0, 0, 0
for i = 0, count - 1 do
  local p = particles[i]
  sum_x = sum_x + p.x
  sum_y = sum_y + p.y
  sum_energy = sum_energy + energy(p)
  check = (check * 31 + p.x * 7 + p.y) % 1000003
end
print("particles = " .. count .. ", steps = " .. steps)
print("bounces = " .. bounces)
print("sum x = " .. sum_x .. ", sum y = " .. sum_y .. ", energy = " .. sum_energy)
print("checksum = " .. check)
