# Three nested counting loops around a little integer arithmetic.
def nested_sum(n):
    total = 0
    for i in range(1, n + 1):
        for j in range(1, n + 1):
            for k in range(1, n + 1):
                total = (total + i * j - k + n) % 1000003
    return total


def main():
    n = 390
    print(f"n = {n}")
    print(f"sum = {nested_sum(n)}")


main()
