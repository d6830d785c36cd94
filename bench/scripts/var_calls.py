# Small routines that update their caller's variables; Python returns the new
# values where our script passes variables by reference.
def swap(a, b):
    return b, a


def order(lo, hi):
    if lo > hi:
        lo, hi = swap(lo, hi)
    return lo, hi


def advance(x, y, step):
    x = (x + step) % 10007
    y = (y + x) % 10009
    return x, y


def take_digit(n):
    return n % 10, n // 10


def digit_sum(n):
    total = 0
    while n > 0:
        digit, n = take_digit(n)
        total += digit
    return total


def main():
    calls = 2500000
    x, y = 1, 2
    swaps = 0
    digits = 0
    for i in range(1, calls + 1):
        x, y = advance(x, y, i % 100)
        if x > y:
            swaps += 1
        x, y = order(x, y)
        digits = (digits + digit_sum(x * 10000 + y)) % 1000003
    print(f"calls = {calls}")
    print(f"x = {x}, y = {y}")
    print(f"swaps = {swaps}")
    print(f"digit sum = {digits}")


main()
