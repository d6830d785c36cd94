# Builds comma-separated lines by repeated concatenation, then reads them back
# with length, indexing, search and substring.
def build_line(seed, count):
    s = ""
    for i in range(1, count + 1):
        s = s + str((seed + i * 7) % 1000) + ","
    return s


def main():
    rounds = 7000
    total_length = 0
    found = 0
    check = 0
    for r in range(1, rounds + 1):
        line = build_line(r, 400)
        length = len(line)
        total_length += length
        check = (check * 31 + ord(line[length // 2 - 1])) % 1000003
        p = line.find(str(r % 1000) + ",") + 1
        if p > 0:
            found += 1
            check = (check + p) % 1000003
        start = r % 50
        part = line[start:start + 20]
        check = (check * 7 + len(part) + ord(part[0])) % 1000003
    print(f"total length = {total_length}")
    print(f"found = {found}")
    print(f"checksum = {check}")


main()
