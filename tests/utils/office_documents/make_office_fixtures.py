#!/usr/bin/python3
"""Makes the Office fixtures of the package reader, parser and view tests.

  make_office_fixtures.py OUT_DIR [--quick]

Real files come from python-docx, openpyxl and LibreOffice (a legacy .doc
saved under a .docx name, a LibreOffice-written .docx and .xlsx); edge cases
are hand-written packages whose XML says exactly what the tests expect; the
password-protected file is a compound file with the two encryption streams
(msoffcrypto-tool reads it as encrypted); the bombs come from zipfile.
--quick skips LibreOffice and the large bombs (for the fuzz seeds).
"""

import datetime
import os
import pathlib
import shutil
import struct
import subprocess
import sys
import tempfile
import zipfile
import zlib

W = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" ' \
    'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" ' \
    'xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" ' \
    'xmlns:v="urn:schemas-microsoft-com:vml"'
S = 'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" ' \
    'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"'
REL = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships'
PKG_REL = 'xmlns="http://schemas.openxmlformats.org/package/2006/relationships"'


def png(width, height, rgb=(40, 90, 200)):
    """A small PNG drawn here (no image library needed)."""
    raw = b"".join(b"\x00" + bytes(rgb) * width for _ in range(height))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def write_zip(path, parts):
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for name, data in parts.items():
            z.writestr(name, data)


def content_types():
    return ('<?xml version="1.0" encoding="UTF-8"?><Types '
            'xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>')


def handmade_docx(out):
    """Every parser rule the tests name, written out as XML."""
    def run(text, props=""):
        return f"<w:r>{'<w:rPr>' + props + '</w:rPr>' if props else ''}<w:t xml:space=\"preserve\">{text}</w:t></w:r>"

    def item(text, num, lvl=None):
        ilvl = f'<w:ilvl w:val="{lvl}"/>' if lvl is not None else ""
        return f'<w:p><w:pPr><w:numPr>{ilvl}<w:numId w:val="{num}"/></w:numPr></w:pPr>{run(text)}</w:p>'

    def styled(text, style):
        return f'<w:p><w:pPr><w:pStyle w:val="{style}"/></w:pPr>{run(text)}</w:p>'

    body = "".join([
        # 0: toggles
        "<w:p>" + run("bold", "<w:b/>") + run("notbold0", '<w:b w:val="0"/>')
        + run("notboldfalse", '<w:b w:val="false"/>') + run("notboldoff", '<w:b w:val="off"/>')
        + run("italic", '<w:i w:val="1"/>') + run("under", "<w:u/>") + run("nounder", '<w:u w:val="none"/>')
        + run("struck", "<w:strike/>") + "</w:p>",
        # 1: split text, break and tab in one run
        '<w:p><w:r><w:t>Hel</w:t><w:t>lo</w:t><w:br/><w:t>next</w:t><w:tab/><w:t>col</w:t>'
        '<w:instrText>IGNORED</w:instrText></w:r></w:p>',
        # 2: links: external, internal relationship, bookmark, unknown id
        '<w:p><w:hyperlink r:id="rLink">' + run("outside") + '</w:hyperlink>'
        '<w:hyperlink r:id="rImg1">' + run("internal") + '</w:hyperlink>'
        '<w:hyperlink w:anchor="mark">' + run("bookmark") + '</w:hyperlink>'
        '<w:hyperlink r:id="rNope">' + run("unknown") + '</w:hyperlink></w:p>',
        # 3..8: headings
        styled("h2", "heading 2"), styled("h3", "HEADING-3"), styled("h4", "Heading_4"),
        styled("h6", " Heading6 "), styled("h7", "Heading7"), styled("title", "Title"),
        # 9: Heading10 is body text
        styled("h10", "Heading10"),
        # 10..14: list items
        item("decimal", 1, 0), item("bullet", 1, 1), item("none fmt", 1, 2), item("no fmt", 1, 3),
        item("no ilvl", 2),
        # 15: a paragraph of only a picture
        '<w:p><w:r><w:drawing><a:blip r:embed="rImg1"/></w:drawing></w:r></w:p>',
        # 16..18: text then two pictures; the external and the empty one are skipped
        '<w:p>' + run("with pictures") + '<w:r><w:drawing><a:blip r:embed="rImg1"/></w:drawing></w:r>'
        '<w:r><w:pict><v:imagedata r:id="rImg2"/></w:pict></w:r>'
        '<w:r><w:drawing><a:blip r:embed="rExtImg"/></w:drawing></w:r>'
        '<w:r><w:drawing><a:blip r:embed="rEmpty"/></w:drawing></w:r></w:p>',
        # empty paragraph: nothing
        "<w:p/>",
        # 19: ragged table 2, 3, 1 cells; the second cell has two paragraphs
        "<w:tbl><w:tr><w:tc><w:p>" + run("a1") + "</w:p></w:tc><w:tc><w:p>" + run("b1") + "</w:p><w:p/><w:p>"
        + run("b1 second") + "</w:p></w:tc></w:tr>"
        "<w:tr><w:tc><w:p>" + run("a2") + "</w:p></w:tc><w:tc/><w:tc><w:p>" + run("c2") + "</w:p></w:tc></w:tr>"
        "<w:tr><w:tc><w:p>" + run("a3") + "</w:p></w:tc></w:tr></w:tbl>",
        # a table without cells adds no block
        "<w:tbl><w:tr/><w:tr/></w:tbl>",
        # skipped body children
        "<w:sectPr><w:p>" + run("inside sectPr") + "</w:p></w:sectPr>",
    ])
    document = f'<?xml version="1.0" encoding="UTF-8"?><w:document {W}><w:body>{body}</w:body></w:document>'
    rels = (f'<?xml version="1.0"?><Relationships {PKG_REL}>'
            f'<Relationship Id="rLink" Type="{REL}/hyperlink" Target="https://example.com/docs?q=1" TargetMode="External"/>'
            f'<Relationship Id="rImg1" Type="{REL}/image" Target="media/one.png"/>'
            f'<Relationship Id="rImg2" Type="{REL}/image" Target="/word/media/two.png"/>'
            f'<Relationship Id="rExtImg" Type="{REL}/image" Target="https://example.com/x.png" TargetMode="External"/>'
            f'<Relationship Id="rEmpty" Type="{REL}/image" Target="media/empty.png"/>'
            '</Relationships>')
    numbering = (f'<?xml version="1.0"?><w:numbering {W}>'
                 '<w:abstractNum w:abstractNumId="7"><w:lvl w:ilvl="0"><w:numFmt w:val="decimal"/></w:lvl>'
                 '<w:lvl w:ilvl="1"><w:numFmt w:val="bullet"/></w:lvl><w:lvl w:ilvl="2"><w:numFmt w:val="none"/></w:lvl>'
                 '<w:lvl w:ilvl="3"/></w:abstractNum>'
                 '<w:abstractNum w:abstractNumId="8"><w:lvl><w:numFmt w:val="upperRoman"/></w:lvl></w:abstractNum>'
                 '<w:num w:numId="1"><w:abstractNumId w:val="7"/></w:num>'
                 '<w:num w:numId="2"><w:abstractNumId w:val="8"/></w:num></w:numbering>')
    write_zip(out / "handmade.docx", {
        "[Content_Types].xml": content_types(),
        "word/document.xml": document,
        "word/_rels/document.xml.rels": rels,
        "word/numbering.xml": numbering,
        "word/media/one.png": png(4, 2),
        "word/media/two.png": png(2, 2, (200, 40, 40)),
        "word/media/empty.png": b"",
    })
    # Damaged and partial packages.
    simple = f'<?xml version="1.0"?><w:document {W}><w:body><w:p>{run("x")}</w:p></w:body></w:document>'
    write_zip(out / "malformed_document.docx", {"word/document.xml": "<w:document><w:body><w:p>"})
    write_zip(out / "no_document.docx", {"word/other.xml": simple})
    write_zip(out / "no_body.docx", {"word/document.xml": f'<w:document {W}><w:other/></w:document>'})
    write_zip(out / "malformed_numbering_unused.docx",
              {"word/document.xml": simple, "word/numbering.xml": "<broken"})
    write_zip(out / "malformed_numbering_used.docx",
              {"word/document.xml": f'<w:document {W}><w:body>{item("x", 1, 0)}</w:body></w:document>',
               "word/numbering.xml": "<broken"})
    (out / "not_a_zip.docx").write_bytes(b"This is plain text, not a package.\n")
    (out / "truncated_zip.docx").write_bytes((out / "handmade.docx").read_bytes()[:300])


def rich_docx(out):
    """A word-processor file made the ordinary way, by python-docx."""
    import docx
    from docx.enum.text import WD_BREAK
    from docx.opc.constants import RELATIONSHIP_TYPE as RT
    from docx.oxml import OxmlElement
    from docx.oxml.ns import qn
    from docx.shared import Inches

    d = docx.Document()
    for level in range(1, 8):
        d.add_heading(f"Heading level {level}", level)
    p = d.add_paragraph("Plain, ")
    p.add_run("bold").bold = True
    p.add_run(", ")
    p.add_run("italic").italic = True
    p.add_run(", ")
    p.add_run("underlined").underline = True
    p.add_run(", ")
    r = p.add_run("struck")
    r.font.strike = True
    r = p.add_run(" line")
    r.add_break(WD_BREAK.LINE)
    r2 = p.add_run("after break")
    r2.add_tab()
    p.add_run("after tab")

    numbering = d.part.numbering_part.element

    def add_numbering(abstract_id, num_id, fmt):
        a = OxmlElement("w:abstractNum")
        a.set(qn("w:abstractNumId"), str(abstract_id))
        for level in range(2):
            lvl = OxmlElement("w:lvl")
            lvl.set(qn("w:ilvl"), str(level))
            nf = OxmlElement("w:numFmt")
            nf.set(qn("w:val"), fmt)
            lvl.append(nf)
            a.append(lvl)
        numbering.insert(0, a)
        n = OxmlElement("w:num")
        n.set(qn("w:numId"), str(num_id))
        ref = OxmlElement("w:abstractNumId")
        ref.set(qn("w:val"), str(abstract_id))
        n.append(ref)
        numbering.append(n)

    add_numbering(90, 90, "decimal")
    add_numbering(91, 91, "bullet")

    def list_item(text, num_id, level=0):
        para = d.add_paragraph(text)
        num_pr = para._p.get_or_add_pPr().get_or_add_numPr()
        num_pr.get_or_add_ilvl().val = level
        num_pr.get_or_add_numId().val = num_id
        return para

    list_item("first", 90)
    list_item("second", 90)
    list_item("nested", 90, 1)
    d.add_paragraph("Between the lists.")
    list_item("again first", 90)
    list_item("a bullet", 91)

    link_para = d.add_paragraph("See ")
    for url, text in (("https://example.com/guide", "the guide"), ("javascript:alert(1)", "a script")):
        rel_id = d.part.relate_to(url, RT.HYPERLINK, is_external=True)
        link = OxmlElement("w:hyperlink")
        link.set(qn("r:id"), rel_id)
        wr = OxmlElement("w:r")
        wt = OxmlElement("w:t")
        wt.text = text
        wr.append(wt)
        link.append(wr)
        link_para._p.append(link)

    picture = pathlib.Path(tempfile.mkdtemp()) / "picture.png"
    picture.write_bytes(png(64, 32))
    d.add_picture(str(picture), width=Inches(2))

    table = d.add_table(rows=3, cols=3)
    for i, row in enumerate(table.rows):
        for j, cell in enumerate(row.cells):
            cell.text = f"r{i + 1}c{j + 1}"
    # Ragged rows: 3, 2 and 1 cells.
    rows = table._tbl.tr_lst
    rows[1].remove(rows[1].tc_lst[-1])
    rows[2].remove(rows[2].tc_lst[-1])
    rows[2].remove(rows[2].tc_lst[-1])
    d.save(out / "rich.docx")

    big = docx.Document()
    for i in range(6000):
        big.add_paragraph(f"Line {i + 1}")
    big.save(out / "blocks_6000.docx")


def compound_file(streams):
    """A compound file (512-byte sectors, no mini stream) holding `streams`."""
    sector = 512
    end, free, fat_sect, nostream = 0xFFFFFFFE, 0xFFFFFFFF, 0xFFFFFFFD, 0xFFFFFFFF
    data_sectors = []
    starts = []
    next_sector = 2  # 0 is the FAT, 1 the directory
    for _, data in streams:
        data = data + b"\x00" * (-len(data) % sector)
        starts.append(next_sector)
        data_sectors.append(data)
        next_sector += len(data) // sector
    fat = [fat_sect, end]
    for data in data_sectors:
        count = len(data) // sector
        base = len(fat)
        fat += [base + i + 1 for i in range(count - 1)] + [end]
    assert len(fat) <= sector // 4
    fat += [free] * (sector // 4 - len(fat))

    def entry(name, kind, child, right, start, size):
        encoded = name.encode("utf-16-le") + b"\x00\x00" if name else b""
        e = encoded.ljust(64, b"\x00")
        e += struct.pack("<HBBIII", len(encoded), kind, 1, nostream, right, child)
        e += b"\x00" * 16 + b"\x00" * 4 + b"\x00" * 16
        e += struct.pack("<IQ", start, size)
        return e

    directory = entry("Root Entry", 5, 1, nostream, end, 0)
    for index, (name, data) in enumerate(streams):
        right = index + 2 if index + 1 < len(streams) else nostream
        directory += entry(name, 2, nostream, right, starts[index], len(data))
    directory = directory.ljust(sector, b"\x00")
    header = bytes.fromhex("D0CF11E0A1B11AE1") + b"\x00" * 16
    header += struct.pack("<HHHHH", 0x3E, 3, 0xFFFE, 9, 6) + b"\x00" * 6
    header += struct.pack("<IIIIIIIII", 0, 1, 1, 0, 4096, end, 0, end, 0)
    header += struct.pack("<I", 0) + struct.pack("<I", free) * 108
    assert len(header) == sector
    return header + struct.pack(f"<{sector // 4}I", *fat) + directory + b"".join(data_sectors)


def agile_encrypt(plain, password):
    """ECMA-376 agile encryption (AES-256-CBC, SHA-512), as Office writes it."""
    import base64
    import hashlib
    from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes

    def aes(key, iv, data):
        enc = Cipher(algorithms.AES(key), modes.CBC(iv)).encryptor()
        return enc.update(data) + enc.finalize()

    def pad(data, block=16):
        return data + b"\x00" * (-len(data) % block)

    spin = 1000
    password_salt, key_salt = os.urandom(16), os.urandom(16)
    secret = os.urandom(32)
    h = hashlib.sha512(password_salt + password.encode("utf-16-le")).digest()
    for i in range(spin):
        h = hashlib.sha512(struct.pack("<I", i) + h).digest()

    def derived(block_key):
        return hashlib.sha512(h + block_key).digest()[:32]

    verifier = os.urandom(16)
    enc_input = aes(derived(bytes.fromhex("fea7d2763b4b9e79")), password_salt, verifier)
    enc_hash = aes(derived(bytes.fromhex("d7aa0f6d3061344e")), password_salt,
                   pad(hashlib.sha512(verifier).digest()))
    enc_key = aes(derived(bytes.fromhex("146e0be7abacd0d6")), password_salt, secret)
    segments = b""
    for i in range(0, len(plain), 4096):
        iv = hashlib.sha512(key_salt + struct.pack("<I", i // 4096)).digest()[:16]
        segments += aes(secret, iv, pad(plain[i:i + 4096]))
    b64 = lambda data: base64.b64encode(data).decode()
    xml = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
           '<encryption xmlns="http://schemas.microsoft.com/office/2006/encryption" '
           'xmlns:p="http://schemas.microsoft.com/office/2006/keyEncryptor/password">'
           f'<keyData saltSize="16" blockSize="16" keyBits="256" hashSize="64" cipherAlgorithm="AES" '
           f'cipherChaining="ChainingModeCBC" hashAlgorithm="SHA512" saltValue="{b64(key_salt)}"/>'
           f'<dataIntegrity encryptedHmacKey="{b64(os.urandom(64))}" encryptedHmacValue="{b64(os.urandom(64))}"/>'
           '<keyEncryptors><keyEncryptor uri="http://schemas.microsoft.com/office/2006/keyEncryptor/password">'
           f'<p:encryptedKey spinCount="{spin}" saltSize="16" blockSize="16" keyBits="256" hashSize="64" '
           f'cipherAlgorithm="AES" cipherChaining="ChainingModeCBC" hashAlgorithm="SHA512" '
           f'saltValue="{b64(password_salt)}" encryptedVerifierHashInput="{b64(enc_input)}" '
           f'encryptedVerifierHashValue="{b64(enc_hash)}" encryptedKeyValue="{b64(enc_key)}"/>'
           '</keyEncryptor></keyEncryptors></encryption>').encode()
    info = struct.pack("<HHI", 4, 4, 0x40) + xml
    # Streams of 4096 bytes or more live in ordinary sectors (no mini stream).
    info = info.ljust(4096, b" ")
    # Padded whole blocks keep the stream out of the mini stream; readers
    # stop at the declared size.
    package = struct.pack("<Q", len(plain)) + segments.ljust(4096, b"\x00")
    return compound_file([("EncryptionInfo", info), ("EncryptedPackage", package)])


def encrypted_docx(out):
    import io
    import msoffcrypto

    plain = (out / "handmade.docx").read_bytes()
    (out / "encrypted.docx").write_bytes(agile_encrypt(plain, "secret"))
    (out / "encrypted.xlsx").write_bytes(agile_encrypt((out / "handmade.xlsx").read_bytes(), "secret"))
    # The file really is password-protected: msoffcrypto-tool opens it with the password.
    with open(out / "encrypted.docx", "rb") as f:
        office = msoffcrypto.OfficeFile(f)
        assert office.is_encrypted()
        office.load_key(password="secret")
        decrypted = io.BytesIO()
        office.decrypt(decrypted)
        assert decrypted.getvalue()[:len(plain)] == plain
    # A compound file without those streams: the older binary format.
    (out / "compound_other.docx").write_bytes(compound_file([("WordDocument", b"\x00" * 4096)]))


def libreoffice_profile(profile, env):
    """A private profile that has seen this LibreOffice version already.

    On a start it takes for the first one of a new version, LibreOffice runs
    its rendering self-tests (most of a start's time); headless starts never
    record the version, so every conversion would run them again.
    """
    version = subprocess.run(["soffice", "--version"], check=True, capture_output=True, text=True,
                             env=env, timeout=60).stdout
    major_minor = ".".join(version.split()[1].split(".")[:2])
    (profile / "user").mkdir(parents=True)
    (profile / "user" / "registrymodifications.xcu").write_text(
        '<?xml version="1.0" encoding="UTF-8"?>\n'
        '<oor:items xmlns:oor="http://openoffice.org/2001/registry" '
        'xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">\n'
        '<item oor:path="/org.openoffice.Setup/Product"><prop oor:name="ooSetupLastVersion" oor:op="fuse">'
        f'<value>{major_minor}</value></prop></item>\n'
        '</oor:items>\n')


def libreoffice(out, work):
    """A legacy .doc under a .docx name, and files LibreOffice writes itself."""
    profile = pathlib.Path(work) / "lo-profile"
    env = dict(os.environ, HOME=str(work))
    libreoffice_profile(profile, env)

    def convert(target, source):
        subprocess.run(["soffice", "--headless", "--norestore", f"-env:UserInstallation=file://{profile}",
                        "--convert-to", target, "--outdir", str(work), str(source)],
                       check=True, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=180)

    convert("doc", out / "rich.docx")
    shutil.copyfile(pathlib.Path(work) / "rich.doc", out / "legacy_doc_renamed.docx")
    convert("docx:MS Word 2007 XML", pathlib.Path(work) / "rich.doc")
    shutil.copyfile(pathlib.Path(work) / "rich.docx", out / "libreoffice.docx")
    csv = pathlib.Path(work) / "dates.csv"
    csv.write_text("Name,When,Amount\nLaunch,2024-01-01,12.5\nReview,2024-02-29,7\n")
    convert("xlsx:Calc MS Excel 2007 XML", csv)
    shutil.copyfile(pathlib.Path(work) / "dates.xlsx", out / "libreoffice.xlsx")


def openpyxl_files(out):
    import openpyxl
    from openpyxl.utils.datetime import CALENDAR_MAC_1904

    wb = openpyxl.Workbook()
    ws = wb.active
    ws.title = "Data"
    ws["A1"] = "Name"
    ws["B1"] = 42
    ws["C1"] = 3.14159
    ws["D1"] = True
    ws["E1"] = datetime.datetime(2024, 1, 1)
    ws["E1"].number_format = "yyyy-mm-dd"
    ws["F1"] = datetime.datetime(2024, 1, 1, 18, 0)
    ws["F1"].number_format = "dd/mm/yyyy hh:mm"
    ws["G1"] = 0.75
    ws["G1"].number_format = "hh:mm"
    ws["H1"] = 0.25
    ws["H1"].number_format = "0.00%"
    ws["I1"] = 2.5e20
    ws["J1"] = 45292
    ws["J1"].number_format = "mm-dd-yy"
    ws["K1"] = 45292.75
    ws["K1"].number_format = "[Red]0.00"
    ws["L1"] = 45292
    ws["L1"].number_format = '0 "days"'
    ws["M1"] = 45292.75
    ws["M1"].number_format = "[h]:mm:ss"
    ws["A2"] = -7
    ws["CW1"] = "beyond the columns"
    big = wb.create_sheet("Big")
    for i in range(6000):
        big.cell(row=i + 1, column=1, value=i + 1)
    wb.create_sheet("Empty")
    wb.save(out / "types.xlsx")

    mac = openpyxl.Workbook()
    mac.epoch = CALENDAR_MAC_1904
    mac.active["A1"] = datetime.datetime(1904, 1, 1)
    mac.active["A1"].number_format = "yyyy-mm-dd"
    mac.active["A2"] = datetime.datetime(2024, 1, 1, 18, 0)
    mac.active["A2"].number_format = "yyyy-mm-dd hh:mm"
    mac.save(out / "date1904.xlsx")


def handmade_xlsx(out):
    workbook = (f'<?xml version="1.0"?><workbook {S}><workbookPr date1904="false"/><sheets>'
                '<sheet name="Cells" r:id="rS1"/><sheet r:id="rS2"/><sheet name="Lost" r:id="rMissing"/>'
                '<sheet name="External" r:id="rExt"/><sheet name="Gone" r:id="rGone"/></sheets></workbook>')
    rels = (f'<?xml version="1.0"?><Relationships {PKG_REL}>'
            f'<Relationship Id="rS1" Type="{REL}/worksheet" Target="worksheets/sheet1.xml"/>'
            f'<Relationship Id="rS2" Type="{REL}/worksheet" Target="/xl/worksheets/sheet2.xml"/>'
            f'<Relationship Id="rExt" Type="{REL}/worksheet" Target="https://example.com/s.xml" TargetMode="External"/>'
            f'<Relationship Id="rGone" Type="{REL}/worksheet" Target="worksheets/absent.xml"/>'
            '</Relationships>')
    shared = (f'<?xml version="1.0"?><sst {S}><si><t>zero</t></si><si><r><t>ri</t></r><r><rPr/><t>ch</t></r>'
              '<rPh><t>PHONETIC</t></rPh></si><si><t xml:space="preserve"> two </t></si><si><t>three</t></si>'
              '<si><t>four</t></si></sst>')
    styles = (f'<?xml version="1.0"?><styleSheet {S}><numFmts><numFmt numFmtId="164" formatCode="yyyy-mm-dd"/>'
              '<numFmt numFmtId="100" formatCode="yyyy"/></numFmts><cellXfs>'
              '<xf numFmtId="0"/><xf numFmtId="14"/><xf numFmtId="22"/><xf numFmtId="45"/><xf numFmtId="10"/>'
              '<xf numFmtId="164"/><xf numFmtId="100"/><xf numFmtId="170"/></cellXfs></styleSheet>')
    sheet1 = (f'<?xml version="1.0"?><worksheet {S}><sheetData>'
              '<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c><c r="C1" t="s"><v>7</v></c>'
              '<c r="D1" t="inlineStr"><is><r><t>in</t></r><r><t>line</t></r></is></c><c r="E1" t="str"><v>formula text</v></c>'
              '<c r="F1" t="e"><v>#DIV/0!</v></c><c r="G1" t="b"><v>0</v></c><c r="H1" t="b"><v>1</v></c>'
              '<c r="I1" t="d"><v>2024-03-05T10:00:00</v></c><c r="J1" t="d"><v>not a date</v></c></row>'
              '<row r="3"><c r="A3" s="1"><v>45292</v></c><c r="B3" s="2"><v>45292.75</v></c><c r="C3" s="3"><v>45292.75</v></c>'
              '<c r="D3" s="4"><v>0.25</v></c><c r="E3" s="5"><v>1</v></c><c r="F3" s="6"><v>45292</v></c>'
              '<c r="G3" s="7"><v>45292</v></c><c r="H3" s="99"><v>3.5</v></c><c r="I3"><v>abc</v></c>'
              '<c r="J3"><v>0.30000000000000004</v></c></row>'
              '<row><c><v>first</v></c><c t="str"><v>second</v></c><c r="E"><v>5</v></c><c><v>6</v></c></row>'
              '</sheetData></worksheet>')
    sheet2 = f'<?xml version="1.0"?><worksheet {S}><sheetData/></worksheet>'
    write_zip(out / "handmade.xlsx", {
        "[Content_Types].xml": content_types(),
        "xl/workbook.xml": workbook,
        "xl/_rels/workbook.xml.rels": rels,
        "xl/sharedStrings.xml": shared,
        "xl/styles.xml": styles,
        "xl/worksheets/sheet1.xml": sheet1,
        "xl/worksheets/sheet2.xml": sheet2,
    })
    write_zip(out / "no_workbook.xlsx", {"xl/other.xml": "<x/>"})
    plain_sheet = f'<?xml version="1.0"?><worksheet {S}><sheetData><row r="1"><c><v>1</v></c></row></sheetData></worksheet>'
    one_sheet = f'<?xml version="1.0"?><workbook {S}><sheets><sheet name="S" r:id="rS1"/></sheets></workbook>'
    one_rel = (f'<?xml version="1.0"?><Relationships {PKG_REL}><Relationship Id="rS1" Type="{REL}/worksheet" '
               'Target="worksheets/sheet1.xml"/></Relationships>')
    write_zip(out / "malformed_shared_unused.xlsx", {
        "xl/workbook.xml": one_sheet, "xl/_rels/workbook.xml.rels": one_rel,
        "xl/worksheets/sheet1.xml": plain_sheet, "xl/sharedStrings.xml": "<sst><si>"})


def stream_part(z, name, prefix, filler, size, suffix=b""):
    info = zipfile.ZipInfo(name)
    info.compress_type = zipfile.ZIP_DEFLATED
    with z.open(info, "w", force_zip64=True) as f:
        f.write(prefix)
        chunk = filler * (1024 * 1024 // len(filler))
        for _ in range(size // len(chunk)):
            f.write(chunk)
        f.write(suffix)


def bombs(out, quick):
    mib = 1024 * 1024
    size = (4 if quick else 200) * mib
    with zipfile.ZipFile(out / "bomb_document.docx", "w", zipfile.ZIP_DEFLATED, compresslevel=9) as z:
        stream_part(z, "word/document.xml", f"<w:document {W}><w:body>".encode(), b" ", size,
                    b"</w:body></w:document>")
    sheet_workbook = f'<?xml version="1.0"?><workbook {S}><sheets><sheet name="S" r:id="rS1"/></sheets></workbook>'
    sheet_rel = (f'<?xml version="1.0"?><Relationships {PKG_REL}><Relationship Id="rS1" Type="{REL}/worksheet" '
                 'Target="worksheets/sheet1.xml"/></Relationships>')
    with zipfile.ZipFile(out / "bomb_sheet.xlsx", "w", zipfile.ZIP_DEFLATED, compresslevel=9) as z:
        z.writestr("xl/workbook.xml", sheet_workbook)
        z.writestr("xl/_rels/workbook.xml.rels", sheet_rel)
        stream_part(z, "xl/worksheets/sheet1.xml", f"<worksheet {S}><sheetData>".encode(),
                    b'<row><c><v>1</v></c></row>', size, b"</sheetData></worksheet>")
    # Three 900 KiB pictures: each under a 1 MiB part cap, 2.7 MiB together.
    pictures = "".join(f'<w:p><w:r><w:drawing><a:blip r:embed="p{i}"/></w:drawing></w:r></w:p>' for i in range(3))
    rels = "".join(f'<Relationship Id="p{i}" Type="{REL}/image" Target="media/p{i}.bin"/>' for i in range(3))
    write_zip(out / "many_parts.docx", {
        "word/document.xml": f'<w:document {W}><w:body>{pictures}</w:body></w:document>',
        "word/_rels/document.xml.rels": f'<Relationships {PKG_REL}>{rels}</Relationships>',
        **{f"word/media/p{i}.bin": b"\x01" * (900 * 1024) for i in range(3)},
    })


def main():
    out = pathlib.Path(sys.argv[1])
    quick = "--quick" in sys.argv
    out.mkdir(parents=True, exist_ok=True)
    handmade_docx(out)
    handmade_xlsx(out)
    rich_docx(out)
    encrypted_docx(out)
    openpyxl_files(out)
    bombs(out, quick)
    if not quick:
        with tempfile.TemporaryDirectory() as work:
            libreoffice(out, work)
    (out / "stamp").write_text("ok\n")


if __name__ == "__main__":
    main()
