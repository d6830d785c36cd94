# Sieve of Eratosthenes on a freshly allocated array, several rounds.
def count_primes(limit):
    composite = [False] * (limit + 1)
    i = 2
    while i * i <= limit:
        if not composite[i]:
            j = i * i
            while j <= limit:
                composite[j] = True
                j += i
        i += 1
    count = 0
    largest = 0
    for k in range(2, limit + 1):
        if not composite[k]:
            count += 1
            largest = k
    return count, largest


def main():
    limit = 1000000
    rounds = 16
    total = 0
    for _ in range(rounds):
        count, largest = count_primes(limit)
        total += count
    print(f"primes up to {limit} = {count}")
    print(f"largest = {largest}")
    print(f"total over {rounds} rounds = {total}")


main()
