#!/usr/bin/env python3
"""Writes the small seed corpora of the fuzz targets (corpus/<target>/).

The seeds are plain catalog streams, the same streams as catalog files under
the default access code, and run-length inputs. Run it again after a change
of the format; inputs the fuzzers found are kept beside the seeds by hand
(named crash-..., hang-... or leak-...) and never regenerated.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def string(value):
    if isinstance(value, str):
        value = value.encode()
    return struct.pack('<i', len(value)) + value


def record(kind, name, level, id_, ref, payload=None, text='', limit='0', value='30.12.1899', flag='0'):
    items = [string(kind), string(name), string(text)]
    if level is not None:
        items.append(string(str(level)))
    items += [string(str(id_)), string(str(ref)), string(limit), string(value), string(flag)]
    if payload is None:
        items.append(string('-1'))
    else:
        items.append(string(str(len(payload))) + payload)
    return b''.join(items)


def end():
    return string('#')


def run_length(data):
    out = bytearray()
    counter, previous = -1, None
    for byte in data:
        if counter == -1:
            out.append(byte)
            counter, previous = 0, byte
        elif byte == previous:
            counter += 1
            if counter == 1:
                out.append(byte)
            elif counter == 255:
                out.append(255)
                counter = 1
        else:
            if counter > 0:
                out.append(counter)
            out.append(byte)
            counter, previous = 0, byte
    if counter > 0:
        out.append(counter)
    return bytes(out)


def cipher(data, code=b'CRVN'):
    key = bytes((k * code[(k - 1) % len(code)] + k * ((k - 1) % len(code) + 1)) % 256 for k in range(1, 10001))
    return bytes(b ^ key[i % 10000] for i, b in enumerate(data))


def catalog_file(stream, stamp=7):
    return cipher(run_length(stream + b'\0' * 8 + struct.pack('<q', stamp) * 2))


CARD = '\r\n' + ''.join('поле %d\r\n' % i for i in range(1, 86))
STREAMS = {
    'root': record('D', '<Группа...>', 0, 1001, 0) + end(),
    'clients': record('D', 'Клиенты', 0, 1001, 0, limit='3')
    + record('S', 'Иванов', 1, 1002, 0, CARD.encode(), value='05.03.2012 14:07:09', flag='-1')
    + record('R', 'Примечание', None, 1003, 0, 'текст\r\n'.encode())
    + record('H', 'Сайт', None, 1004, 0, b'https://example.ru')
    + record('S', 'Петров', 1, 1005, 0, b'')
    + record('D', 'Подгруппа', 1, 1006, 0)
    + record('S', 'Сидоров', 2, 1007, 0)
    + end(),
    'aliases': record('D', 'Корень', 0, 1001, 0)
    + record('D', 'Избранное', 1, 1002, 0)
    + record('S', 'Иванов', 2, 1003, 1003)
    + record('S', 'Нет', 2, 1009, 1009)
    + record('S', 'Иванов', 1, 1003, 0)
    + record('V', 'Избранное', None, 1004, 1002)
    + end(),
    'levels': record('D', 'a', 3, 1, 0) + record('D', 'b', 9, 2, 0) + record('S', 'c', 1, 3, 0)
    + record('S', 'd', 0, 4, 0) + end(),
}


def write(folder, name, data):
    path = os.path.join(HERE, 'corpus', folder)
    os.makedirs(path, exist_ok=True)
    with open(os.path.join(path, name), 'wb') as out:
        out.write(data)


for name, stream in STREAMS.items():
    write('stream', 'seed-' + name, stream)
    write('catalog_file', 'seed-' + name, catalog_file(stream))
# The run-length target takes a first byte that chooses the piece size.
write('run_length', 'seed-text', b'\x07' + run_length('Иванов Иван\r\n'.encode() * 3))
write('run_length', 'seed-runs', b'\x00' + run_length(b'a' * 300 + b'b' * 2 + b'\0' * 600))
write('run_length', 'seed-stream', b'\x40' + run_length(STREAMS['clients']))

# The control kinds' payloads: the strings a work, a parameter, a pass and an
# attribute write, a pass with photo bytes after them, and a damaged count.
def strings(*texts):
    return b''.join(string(t) for t in texts)


write('payload', 'seed-work', strings('1', '01.02.2024', '05.02.2024', 'Замена\r\nфильтра', 'журнал'))
write('payload', 'seed-parameter', strings('12,5', '10', '20', '', '06.05.2024 10:00:00 -> 12,5'))
write('payload', 'seed-pass', strings('Паспорт 1234', '', '12345', '01.01.2024', '', 'Иванов', '0')
      + b'\xff\xd8\xff\xe0photo')
write('payload', 'seed-attribute', strings('Цвет', 'Красный', 'описание'))
write('payload', 'seed-damaged', strings('1', '2') + struct.pack('<i', 1000) + b'short')

# Tables: semicolons in windows-1251, commas with quoted fields across lines,
# and UTF-8 with a byte-order mark.
write('csv', 'seed-1251', 'Фамилия;Имя;Телефон;E-mail\r\nИванов;Иван;+7 912 000-00-01;ivanov@mail.ru\r\n'
      'Петров;Пётр;;\r\n'.encode('cp1251'))
write('csv', 'seed-quoted', b'Name,Note,Phone\n"Smith, John","line one\nline ""two""",123\nDoe,,"4,5"\n')
write('csv', 'seed-bom', '\ufeffФамилия;Организация\nСидоров;"ООО ""Ромашка"""\n'.encode())

# Templates: constructions, references, quoting, the registers and a process.
write('quillon', 'seed-constructions', '(MY:A Привет)(MY:B <[MY:A]>)[UP:Корень:КЛИЕНТЫ:IVANOV]'.encode())
write('quillon', 'seed-nested', '(IN:NAME IVANOV)(MY:C [UP:Корень:КЛИЕНТЫ:[IN:NAME]])({MY:D E} {a)b})'.encode())
write('quillon', 'seed-registers', '(ON:MESSAGE Готово)(ON:ADDR UP:Корень:КЛИЕНТЫ)(ON:MY UP:Корень:LETTERS)'
      '(ON:CONTROL ([{}]))[(MY:X 1)]'.encode())
write('quillon', 'seed-self', '(MY:Y [MY:Y][MY:Y])[MY:Y]'.encode())

# vCard files of the three versions: folding, quoted-printable, base64.
write('vcard', 'seed-40', b'BEGIN:VCARD\r\nVERSION:4.0\r\nFN:Ivan Ivanov\r\nN:Ivanov;Ivan;;;\r\n'
      b'TEL;TYPE=cell:+7 912 000-00-01\r\nEMAIL:ivanov@mail.ru\r\nADR;TYPE=work:;;ul. Lenina 1;Ekb;;620000;RU\r\n'
      b'NOTE:line one\\nline two\\, with comma\r\nBDAY:19800102\r\nX-FOO;BAR=baz:kept\r\nEND:VCARD\r\n')
write('vcard', 'seed-30', b'BEGIN:VCARD\r\nVERSION:3.0\r\nN:Petrov;Petr\r\nFN:Petr\r\n  Petrov\r\n'
      b'ORG:Romashka;Sales\r\nPHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAQSkZJRgABAQ==\r\nCATEGORIES:a,b\\,c\r\nEND:VCARD\r\n')
write('vcard', 'seed-21', 'BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=windows-1251;ENCODING=QUOTED-PRINTABLE:=C8=E2=E0=\r\n'
      '=ED=EE=E2;=C8=E2=E0=ED\r\nTEL;HOME;VOICE:123\r\nEND:VCARD\r\n'.encode())

# The test suite's own sample files, as they are.
DATA = os.path.join(HERE, '..', 'tests', 'data')
for folder, name in (('vcard', 'contacts_21.vcf'), ('vcard', 'contacts_30.vcf'), ('vcard', 'contacts_40.vcf'),
                     ('csv', 'export_small.csv')):
    with open(os.path.join(DATA, folder, name), 'rb') as sample:
        write(folder, 'sample-' + name, sample.read())
