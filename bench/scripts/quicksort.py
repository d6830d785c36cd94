# Recursive quicksort of pseudo-random integers, the array shared with every call.
def quicksort(a, lo, hi):
    i = lo
    j = hi
    pivot = a[(lo + hi) // 2]
    while True:
        while a[i] < pivot:
            i += 1
        while a[j] > pivot:
            j -= 1
        if i <= j:
            a[i], a[j] = a[j], a[i]
            i += 1
            j -= 1
        if i > j:
            break
    if lo < j:
        quicksort(a, lo, j)
    if i < hi:
        quicksort(a, i, hi)


def main():
    size = 300000
    rounds = 6
    seed = 1
    check = 0
    unsorted = 0
    a = [0] * size
    for r in range(1, rounds + 1):
        for i in range(size):
            # A full-period generator whose products stay below 2^31.
            seed = (seed * 125 + 1) % 16777216
            a[i] = seed
        quicksort(a, 0, size - 1)
        for i in range(1, size):
            if a[i - 1] > a[i]:
                unsorted += 1
        for i in range(size):
            check = (check + (a[i] % 1000) * (i % 1000)) % 1000003
        print(f"round {r}: first = {a[0]}, middle = {a[size // 2]}, last = {a[size - 1]}")
    print(f"out of order = {unsorted}")
    print(f"checksum = {check}")


main()
