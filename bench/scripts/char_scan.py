# Classifies every character of a generated text, round after round.
def next_seed(seed):
    return (seed * 125 + 1) % 16777216


def make_text(words):
    text = ""
    line = ""
    seed = 7
    for _ in range(words):
        seed = next_seed(seed)
        length = seed // 4096 % 9 + 1
        word = ""
        for _ in range(length):
            seed = next_seed(seed)
            word = word + chr(97 + seed // 65536 % 26)
        if seed // 256 % 5 == 0:
            word = chr(65 + seed // 8 % 26) + word
        if seed // 1024 % 11 == 0:
            word = word + str(seed % 1000)
        line = line + word
        if seed // 128 % 13 == 0:
            line = line + "."
        if len(line) > 60:
            text = text + line + "\n"
            line = ""
        else:
            line = line + " "
    return text + line


def scan_text(source, rounds):
    lower = upper = digits = spaces = lines = other = 0
    vowels = words = hash_value = 0
    for _ in range(rounds):
        in_word = False
        for ch in source:
            code = ord(ch)
            if code >= 97 and code <= 122:
                lower += 1
                is_letter = True
            elif code >= 65 and code <= 90:
                upper += 1
                is_letter = True
            else:
                is_letter = False
                if code >= 48 and code <= 57:
                    digits += 1
                elif code == 32:
                    spaces += 1
                elif code == 10:
                    lines += 1
                else:
                    other += 1
            if is_letter and not in_word:
                words += 1
            in_word = is_letter
            if code in (97, 101, 105, 111, 117, 65, 69, 73, 79, 85):
                vowels += 1
            hash_value = (hash_value * 31 + code) % 1000003
    print(f"letters = {lower} lower, {upper} upper")
    print(f"digits = {digits}, spaces = {spaces}, lines = {lines}, other = {other}")
    print(f"vowels = {vowels}, words = {words}")
    print(f"hash = {hash_value}")


def main():
    source = make_text(4000)
    print(f"text length = {len(source)}")
    scan_text(source, 320)


main()
