# Recursive Fibonacci: call overhead and integer arithmetic.
def fib(n):
    if n < 2:
        return n
    return fib(n - 1) + fib(n - 2)


def main():
    n = 36
    print(f"fib({n}) = {fib(n)}")


main()
