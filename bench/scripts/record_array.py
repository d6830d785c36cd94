# Particles as records in an array: field reads and writes through an index.
WIDTH = 1000
HEIGHT = 700


class Particle:
    __slots__ = ("x", "y", "vx", "vy")


def next_seed(seed):
    return (seed * 125 + 1) % 16777216


def make_particles(count):
    particles = []
    seed = 11
    for _ in range(count):
        p = Particle()
        seed = next_seed(seed)
        p.x = seed // 16 % WIDTH
        seed = next_seed(seed)
        p.y = seed // 16 % HEIGHT
        seed = next_seed(seed)
        p.vx = seed // 16 % 7 - 3
        seed = next_seed(seed)
        p.vy = seed // 16 % 5 - 2
        particles.append(p)
    return particles


# Moves every particle once; a particle that would leave the box reverses instead.
def step(particles, count):
    bounces = 0
    for i in range(count):
        p = particles[i]
        p.x = p.x + p.vx
        if p.x < 0 or p.x >= WIDTH:
            p.vx = -p.vx
            p.x = p.x + p.vx
            bounces += 1
        p.y = p.y + p.vy
        if p.y < 0 or p.y >= HEIGHT:
            p.vy = -p.vy
            p.y = p.y + p.vy
            bounces += 1
    return bounces


def energy(p):
    return p.vx * p.vx + p.vy * p.vy


def main():
    count = 2000
    steps = 7000
    particles = make_particles(count)
    bounces = 0
    for _ in range(steps):
        bounces += step(particles, count)
    sum_x = sum_y = sum_energy = check = 0
    for i in range(count):
        p = particles[i]
        sum_x += p.x
        sum_y += p.y
        sum_energy += energy(p)
        check = (check * 31 + p.x * 7 + p.y) % 1000003
    print(f"particles = {count}, steps = {steps}")
    print(f"bounces = {bounces}")
    print(f"sum x = {sum_x}, sum y = {sum_y}, energy = {sum_energy}")
    print(f"checksum = {check}")


main()
