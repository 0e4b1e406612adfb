#!/usr/bin/python3
"""Writes the letterheads and report templates that an installation ships (install/Reports,
install/WORD TEMPLATE): plain OOXML made by hand, with fixed dates so that a second run writes the
same bytes. Run it from anywhere: it finds install/ from its own place in the tree."""

import os
import re
import zipfile
from xml.sax.saxutils import escape

HERE = os.path.dirname(os.path.abspath(__file__))
INSTALL = os.path.normpath(os.path.join(HERE, "..", "..", "..", "install"))

W = "http://schemas.openxmlformats.org/wordprocessingml/2006/main"
R = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
NAMESPACES = (
    f'xmlns:w="{W}" xmlns:r="{R}" '
    'xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing" '
    'xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" '
    'xmlns:pic="http://schemas.openxmlformats.org/drawingml/2006/picture"'
)
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
NAVY = "1F3864"
TEAL = "2E75B6"


def rpr(bold=False, size=None, color=None, caps=False, italic=False, font=None):
    out = ""
    if font:
        out += f'<w:rFonts w:ascii="{font}" w:hAnsi="{font}" w:cs="{font}"/>'
    if bold:
        out += "<w:b/>"
    if italic:
        out += "<w:i/>"
    if caps:
        out += "<w:caps/>"
    if color:
        out += f'<w:color w:val="{color}"/>'
    if size:
        out += f'<w:sz w:val="{size}"/><w:szCs w:val="{size}"/>'
    return f"<w:rPr>{out}</w:rPr>" if out else ""


def run(text, **fmt):
    return f'<w:r>{rpr(**fmt)}<w:t xml:space="preserve">{escape(text)}</w:t></w:r>'


def ppr(align=None, before=None, after=None, style=None, border_bottom=None, keep=False, num=None, tabs=None):
    out = ""
    if style:
        out += f'<w:pStyle w:val="{style}"/>'
    if keep:
        out += "<w:keepNext/>"
    if num:
        out += f'<w:numPr><w:ilvl w:val="0"/><w:numId w:val="{num}"/></w:numPr>'
    if border_bottom:
        out += f'<w:pBdr><w:bottom w:val="single" w:sz="{border_bottom}" w:space="4" w:color="{NAVY}"/></w:pBdr>'
    if tabs:
        out += "<w:tabs>" + "".join(f'<w:tab w:val="{k}" w:pos="{p}"/>' for k, p in tabs) + "</w:tabs>"
    if before is not None or after is not None:
        out += f'<w:spacing w:before="{before or 0}" w:after="{after or 0}"/>'
    if align:
        out += f'<w:jc w:val="{align}"/>'
    return f"<w:pPr>{out}</w:pPr>" if out else ""


def para(*runs, **fmt):
    return f"<w:p>{ppr(**fmt)}{''.join(runs)}</w:p>"


def docvar(name, shown="-", simple=False, **fmt):
    """A document-variable field as Word writes it, showing `shown` until filled."""
    if simple:
        return f'<w:fldSimple w:instr=" DOCVARIABLE  {name}  \\* MERGEFORMAT ">{run(shown, **fmt)}</w:fldSimple>'
    r = rpr(**fmt)
    return (
        f'<w:r>{r}<w:fldChar w:fldCharType="begin"/></w:r>'
        f'<w:r>{r}<w:instrText xml:space="preserve"> DOCVARIABLE  {name}  \\* MERGEFORMAT </w:instrText></w:r>'
        f'<w:r>{r}<w:fldChar w:fldCharType="separate"/></w:r>'
        f"{run(shown, **fmt)}"
        f'<w:r>{r}<w:fldChar w:fldCharType="end"/></w:r>'
    )


def field(code, shown, **fmt):
    r = rpr(**fmt)
    return (
        f'<w:r>{r}<w:fldChar w:fldCharType="begin"/></w:r>'
        f'<w:r>{r}<w:instrText xml:space="preserve"> {code} </w:instrText></w:r>'
        f'<w:r>{r}<w:fldChar w:fldCharType="separate"/></w:r>{run(shown, **fmt)}'
        f'<w:r>{r}<w:fldChar w:fldCharType="end"/></w:r>'
    )


def cell(width, content, shade=None, borders=True):
    tcpr = f'<w:tcW w:w="{width}" w:type="dxa"/>'
    if shade:
        tcpr += f'<w:shd w:val="clear" w:color="auto" w:fill="{shade}"/>'
    tcpr += '<w:vAlign w:val="center"/>'
    return f"<w:tc><w:tcPr>{tcpr}</w:tcPr>{content}</w:tc>"


# Twips between the margins of an A4 page as sect() sets them.
TEXT_WIDTH = 11906 - 2 * 1134


def table(widths, rows, border="single", color="8EAADB", header=False, style=None):
    """Widths are twips of an A4 page. The table takes them as shares of the text width (and its cells
    as shares of the table), in fiftieths of a percent: the same table on A4, narrower on the smaller
    papers a company may print on, where twips would run past the paper's edge."""
    total = sum(widths)
    grid = "".join(f'<w:gridCol w:w="{w}"/>' for w in widths)
    edges = "".join(
        f'<w:{e} w:val="{border}" w:sz="4" w:space="0" w:color="{color}"/>'
        for e in ("top", "left", "bottom", "right", "insideH", "insideV")
    )
    tblpr = (f'<w:tblStyle w:val="{style}"/>' if style else "") + (
        f'<w:tblW w:w="{round(total * 5000 / TEXT_WIDTH)}" w:type="pct"/><w:tblBorders>{edges}</w:tblBorders>'
        '<w:tblLayout w:type="fixed"/><w:tblCellMar><w:left w:w="100" w:type="dxa"/>'
        '<w:right w:w="100" w:type="dxa"/></w:tblCellMar>'
    )
    body = ""
    for i, row in enumerate(rows):
        trpr = "<w:trPr><w:tblHeader/></w:trPr>" if header and i == 0 else ""
        body += f"<w:tr>{trpr}" + "".join(row) + "</w:tr>"
    body = re.sub(
        r'<w:tcW w:w="(\d+)" w:type="dxa"/>',
        lambda m: f'<w:tcW w:w="{round(int(m.group(1)) * 5000 / total)}" w:type="pct"/>',
        body,
    )
    return f"<w:tbl><w:tblPr>{tblpr}</w:tblPr><w:tblGrid>{grid}</w:tblGrid>{body}</w:tbl>"


def sect(header_rid=None, footer_rid=None, top=2880, bottom=1700, header=500, footer=500):
    refs = ""
    if header_rid:
        refs += f'<w:headerReference w:type="default" r:id="{header_rid}"/>'
    if footer_rid:
        refs += f'<w:footerReference w:type="default" r:id="{footer_rid}"/>'
    return (
        f"<w:sectPr>{refs}"
        '<w:pgSz w:w="11906" w:h="16838" w:code="9"/>'
        f'<w:pgMar w:top="{top}" w:right="1134" w:bottom="{bottom}" w:left="1134" w:header="{header}" '
        f'w:footer="{footer}" w:gutter="0"/><w:cols w:space="708"/><w:docGrid w:linePitch="360"/></w:sectPr>'
    )


STYLES = f"""<w:styles xmlns:w="{W}">
<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii="Arial" w:hAnsi="Arial" w:eastAsia="Arial" w:cs="Arial"/>
<w:sz w:val="21"/><w:szCs w:val="21"/><w:lang w:val="en-IN" w:eastAsia="en-US" w:bidi="ar-SA"/></w:rPr></w:rPrDefault>
<w:pPrDefault><w:pPr><w:spacing w:after="60" w:line="264" w:lineRule="auto"/></w:pPr></w:pPrDefault></w:docDefaults>
<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/><w:qFormat/></w:style>
<w:style w:type="character" w:default="1" w:styleId="DefaultParagraphFont"><w:name w:val="Default Paragraph Font"/><w:uiPriority w:val="1"/><w:semiHidden/></w:style>
<w:style w:type="table" w:default="1" w:styleId="TableNormal"><w:name w:val="Normal Table"/><w:semiHidden/>
<w:tblPr><w:tblInd w:w="0" w:type="dxa"/><w:tblCellMar><w:top w:w="0" w:type="dxa"/><w:left w:w="108" w:type="dxa"/><w:bottom w:w="0" w:type="dxa"/><w:right w:w="108" w:type="dxa"/></w:tblCellMar></w:tblPr></w:style>
<w:style w:type="paragraph" w:styleId="Header"><w:name w:val="header"/><w:basedOn w:val="Normal"/><w:pPr><w:spacing w:after="0"/></w:pPr></w:style>
<w:style w:type="paragraph" w:styleId="Footer"><w:name w:val="footer"/><w:basedOn w:val="Normal"/><w:pPr><w:spacing w:after="0"/></w:pPr><w:rPr><w:sz w:val="16"/></w:rPr></w:style>
<w:style w:type="paragraph" w:styleId="Heading1"><w:name w:val="heading 1"/><w:basedOn w:val="Normal"/><w:next w:val="Normal"/><w:qFormat/>
<w:pPr><w:keepNext/><w:spacing w:before="200" w:after="80"/><w:outlineLvl w:val="0"/></w:pPr><w:rPr><w:b/><w:color w:val="{NAVY}"/><w:sz w:val="24"/></w:rPr></w:style>
{{extra}}
</w:styles>"""

SETTINGS = f"""<w:settings xmlns:w="{W}"><w:zoom w:percent="100"/><w:defaultTabStop w:val="720"/>
<w:characterSpacingControl w:val="doNotCompress"/><w:compat><w:compatSetting w:name="compatibilityMode" w:uri="http://schemas.microsoft.com/office/word" w:val="15"/></w:compat></w:settings>"""


def write_package(path, document, rels, extra_parts, content_overrides):
    types = (
        '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
        '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
        '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
        '<Default Extension="xml" ContentType="application/xml"/>'
        '<Default Extension="png" ContentType="image/png"/>'
        '<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/>'
        '<Override PartName="/word/styles.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml"/>'
        '<Override PartName="/word/settings.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml"/>'
        '<Override PartName="/docProps/core.xml" ContentType="application/vnd.openxmlformats-package.core-properties+xml"/>'
        + "".join(f'<Override PartName="/{n}" ContentType="{t}"/>' for n, t in content_overrides)
        + "</Types>"
    )
    root_rels = (
        '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
        '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        f'<Relationship Id="rId1" Type="{REL}officeDocument" Target="word/document.xml"/>'
        '<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties" Target="docProps/core.xml"/>'
        "</Relationships>"
    )
    doc_rels = (
        '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
        '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        f'<Relationship Id="rIdStyles" Type="{REL}styles" Target="styles.xml"/>'
        f'<Relationship Id="rIdSettings" Type="{REL}settings" Target="settings.xml"/>'
        + "".join(f'<Relationship Id="{i}" Type="{REL}{t}" Target="{g}"/>' for i, t, g in rels)
        + "</Relationships>"
    )
    core = (
        '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
        '<cp:coreProperties xmlns:cp="http://schemas.openxmlformats.org/package/2006/metadata/core-properties" '
        'xmlns:dc="http://purl.org/dc/elements/1.1/" xmlns:dcterms="http://purl.org/dc/terms/" '
        'xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">'
        f"<dc:title>{escape(os.path.splitext(os.path.basename(path))[0])}</dc:title><dc:creator>Orvane</dc:creator>"
        '<dcterms:created xsi:type="dcterms:W3CDTF">2024-01-01T00:00:00Z</dcterms:created></cp:coreProperties>'
    )
    parts = [
        ("[Content_Types].xml", types),
        ("_rels/.rels", root_rels),
        ("docProps/core.xml", core),
        ("word/document.xml", '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>' + document),
        ("word/_rels/document.xml.rels", doc_rels),
    ] + extra_parts
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for name, data in parts:
            info = zipfile.ZipInfo(name, date_time=(2024, 1, 1, 0, 0, 0))
            info.compress_type = zipfile.ZIP_DEFLATED
            z.writestr(info, data if isinstance(data, bytes) else data.encode("utf-8"))


def xml(text):
    return '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>' + text


def letterhead(name, signature_var, signature_title):
    """The laboratory's paper: a header of the company's own name, address, telephone and e-mail
    (fields the program fills from the company's row), the patient's details, the report heading,
    the place of the report text (bookmark Data), the signature, a footer."""
    header = xml(
        f'<w:hdr {NAMESPACES}>'
        + para(docvar("COMPANYNAME", "", bold=True, size=34, color=NAVY, caps=True), style="Header", align="center", after=40)
        + para(docvar("COMPANYADDRESS", "", size=17), style="Header", align="center", after=0)
        + para(docvar("COMPANYCONTACT", "", size=17), style="Header", align="center", after=0)
        + para(run(" ", size=4), style="Header", border_bottom=12, after=0)
        + "</w:hdr>"
    )
    footer = xml(
        f'<w:ftr {NAMESPACES}>'
        + para(run(" ", size=4), style="Footer", border_bottom=6, after=40)
        + para(
            run("Report to be correlated clinically. Not valid for medico-legal purposes. ", size=14, italic=True),
            run("Page ", size=14),
            field("PAGE", "1", size=14),
            run(" of ", size=14),
            field("NUMPAGES", "1", size=14),
            style="Footer",
            align="center",
        )
        + "</w:ftr>"
    )
    label = dict(bold=True, size=18)
    value = dict(size=18)

    def labelled(text, content):
        return [cell(1750, para(run(text, **label), after=0), shade="DEEAF6"), cell(3069, para(*content, after=0))]

    patient = table(
        [1750, 3069, 1750, 3069],
        [
            labelled("Patient Name", [docvar("PATIENTNAME", "-", **value)])
            + labelled("Lab No.", [docvar("LABNO", "-", **value)]),
            labelled("Age / Sex", [docvar("AGE", "-", **value), run("  /  ", **value), docvar("SEX", "-", **value)])
            # Word writes a field without switches in the simple form; both forms are filled.
            + labelled("Date", [docvar("LABDATE", "-", simple=True, **value)]),
            labelled("Referred By", [docvar("REFBYDR", "-", **value)])
            + labelled("Sample Coll. At", [docvar("SAMPLECOLLAT", "-", **value)]),
        ],
    )
    body = (
        f'<w:document {NAMESPACES}><w:body>'
        + patient
        + para(docvar("REPORTHEADING", " ", bold=True, size=26, color=NAVY, caps=True), align="center", before=240, after=160)
        + '<w:p><w:pPr><w:spacing w:after="0"/></w:pPr><w:bookmarkStart w:id="0" w:name="Data"/><w:bookmarkEnd w:id="0"/></w:p>'
        + para(run(" "), before=0, after=0)
        + para(run(" "), before=240, after=0)
        + para(docvar(signature_var, "Dr. ____________", bold=True, size=20), align="right", before=600, after=0)
        # The qualification is the company's, as the name is; a company that keeps none prints no line of it.
        + para(docvar(signature_var + "DEGREE", "", size=18), align="right", after=0)
        + para(run(signature_title, size=18, color=TEAL), align="right", after=0)
        + para(run("*** End of Report ***", size=16, italic=True, color="7F7F7F"), align="center", before=240)
        + sect("rIdHeader", "rIdFooter", top=2160)
        + "</w:body></w:document>"
    )
    write_package(
        os.path.join(INSTALL, "Reports", name),
        body,
        [("rIdHeader", "header", "header1.xml"), ("rIdFooter", "footer", "footer1.xml")],
        [
            ("word/styles.xml", xml(STYLES.replace("{extra}", ""))),
            ("word/settings.xml", xml(SETTINGS)),
            ("word/header1.xml", header),
            ("word/footer1.xml", footer),
        ],
        [
            ("word/header1.xml", "application/vnd.openxmlformats-officedocument.wordprocessingml.header+xml"),
            ("word/footer1.xml", "application/vnd.openxmlformats-officedocument.wordprocessingml.footer+xml"),
        ],
    )


NUMBERING = f"""<w:numbering xmlns:w="{W}">
<w:abstractNum w:abstractNumId="0"><w:nsid w:val="1A2B3C4D"/><w:multiLevelType w:val="singleLevel"/>
<w:lvl w:ilvl="0"><w:start w:val="1"/><w:numFmt w:val="decimal"/><w:lvlText w:val="%1."/><w:lvlJc w:val="left"/>
<w:pPr><w:ind w:left="567" w:hanging="360"/></w:pPr></w:lvl></w:abstractNum>
<w:abstractNum w:abstractNumId="1"><w:nsid w:val="5E6F7A8B"/><w:multiLevelType w:val="singleLevel"/>
<w:lvl w:ilvl="0"><w:start w:val="1"/><w:numFmt w:val="bullet"/><w:lvlText w:val="\u2022"/><w:lvlJc w:val="left"/>
<w:pPr><w:ind w:left="567" w:hanging="284"/></w:pPr><w:rPr><w:rFonts w:ascii="Arial" w:hAnsi="Arial"/></w:rPr></w:lvl></w:abstractNum>
<w:num w:numId="1"><w:abstractNumId w:val="0"/></w:num>
<w:num w:numId="2"><w:abstractNumId w:val="1"/></w:num>
</w:numbering>"""

FINDINGS_STYLE = f"""<w:style w:type="paragraph" w:customStyle="1" w:styleId="Findings"><w:name w:val="Findings"/>
<w:basedOn w:val="Normal"/><w:qFormat/><w:pPr><w:spacing w:after="80" w:line="276" w:lineRule="auto"/><w:jc w:val="both"/></w:pPr><w:rPr><w:sz w:val="21"/></w:rPr></w:style>
<w:style w:type="paragraph" w:customStyle="1" w:styleId="Impression"><w:name w:val="Impression"/>
<w:basedOn w:val="Findings"/><w:next w:val="Findings"/><w:qFormat/><w:pPr><w:keepNext/><w:spacing w:before="200" w:after="60"/></w:pPr><w:rPr><w:b/><w:caps/><w:color w:val="{NAVY}"/><w:u w:val="single"/></w:rPr></w:style>"""


def template(name, blocks, numbering=False):
    body = f'<w:document {NAMESPACES}><w:body>{blocks}{sect(top=1440, bottom=1440)}</w:body></w:document>'
    parts = [("word/styles.xml", xml(STYLES.replace("{extra}", FINDINGS_STYLE))), ("word/settings.xml", xml(SETTINGS))]
    rels, overrides = [], []
    if numbering:
        parts.append(("word/numbering.xml", xml(NUMBERING)))
        rels.append(("rIdNumbering", "numbering", "numbering.xml"))
        overrides.append(("word/numbering.xml", "application/vnd.openxmlformats-officedocument.wordprocessingml.numbering+xml"))
    write_package(os.path.join(INSTALL, "WORD TEMPLATE", name), body, rels, parts, overrides)


def findings(*lines):
    return "".join(para(run(t), style="Findings") for t in lines)


def organ(name, text):
    return para(run(name + ": ", bold=True, color=NAVY), run(text), style="Findings")


def impression(*points):
    return para(run("Impression"), style="Impression") + "".join(
        para(run(p, bold=True), style="Findings", num=1) for p in points
    )


def main():
    letterhead("FORMATXRAY.docx", "RADIOLOGY", "Consultant Radiologist")
    letterhead("FORMATSONO.docx", "PATHOLOGY", "Consultant Sonologist")
    # A histopathology report carries the company's pathologist in PATHOLOGY.
    letterhead("FORMATHISTO.docx", "PATHOLOGY", "Consultant Pathologist")

    template(
        "XRAY CHEST PA.docx",
        para(run("Examination: ", bold=True), run("Radiograph of the chest, PA view."), style="Findings")
        + para(run("Findings"), style="Impression")
        + findings(
            "Both lung fields are clear. No focal lesion, consolidation or collapse is seen.",
            "Both hila are normal in size and density. The trachea is central.",
            "The cardiac size and shape are within normal limits (CT ratio below 0.5).",
            "Both costophrenic and cardiophrenic angles are clear.",
            "Both domes of the diaphragm are normal in position and contour.",
            "The bony thoracic cage and the soft tissues of the chest wall appear normal.",
        )
        + impression("No significant abnormality is seen in the chest.")
        + para(run("Advice: clinical correlation; follow-up radiograph if symptoms persist.", italic=True, size=18), style="Findings"),
        numbering=True,
    )

    kidneys = table(
        [2400, 2400, 2400],
        [
            [cell(2400, para(run("Kidney", bold=True), after=0), shade="DEEAF6"),
             cell(2400, para(run("Right", bold=True), align="center", after=0), shade="DEEAF6"),
             cell(2400, para(run("Left", bold=True), align="center", after=0), shade="DEEAF6")],
            [cell(2400, para(run("Length"), after=0)), cell(2400, para(run("10.2 cm"), align="center", after=0)),
             cell(2400, para(run("10.4 cm"), align="center", after=0))],
            [cell(2400, para(run("Cortical thickness"), after=0)), cell(2400, para(run("1.4 cm"), align="center", after=0)),
             cell(2400, para(run("1.5 cm"), align="center", after=0))],
            [cell(2400, para(run("Corticomedullary differentiation"), after=0)), cell(2400, para(run("Maintained"), align="center", after=0)),
             cell(2400, para(run("Maintained"), align="center", after=0))],
        ],
        header=True,
    )
    template(
        "USG ABDOMEN.docx",
        para(run("Ultrasonography of the whole abdomen (real-time, 3.5 MHz convex probe).", italic=True), style="Findings")
        + organ("Liver", "Normal in size (14.2 cm) with normal homogeneous echotexture. No focal lesion. Intrahepatic biliary radicles are not dilated. Portal vein is normal in calibre.")
        + organ("Gall bladder", "Well distended. Wall thickness is normal. No calculus or sludge is seen.")
        + organ("CBD", "Normal in calibre (4 mm).")
        + organ("Pancreas", "Normal in size and echotexture. Pancreatic duct is not dilated.")
        + organ("Spleen", "Normal in size (9.8 cm) and echotexture.")
        + organ("Kidneys", "Both kidneys are normal in size, shape and position. No calculus, hydronephrosis or mass lesion.")
        + kidneys
        + para(run(" ", size=8), after=0)
        + organ("Urinary bladder", "Well distended with a normal wall. No calculus or mass.")
        + organ("Others", "No free fluid in the abdomen. No significant lymphadenopathy.")
        + impression("No significant abnormality is detected in the abdomen.", "Normal study of the organs scanned."),
        numbering=True,
    )

    template(
        "HISTOPATHOLOGY.docx",
        table(
            [2600, 7038],
            [
                [cell(2600, para(run("Specimen", bold=True), after=0), shade="DEEAF6"), cell(7038, para(run("Endometrial curettings"), after=0))],
                [cell(2600, para(run("Clinical details", bold=True), after=0), shade="DEEAF6"), cell(7038, para(run("Abnormal uterine bleeding."), after=0))],
                [cell(2600, para(run("Biopsy No.", bold=True), after=0), shade="DEEAF6"), cell(7038, para(run("H/        /20"), after=0))],
            ],
        )
        + para(run("Gross examination"), style="Impression")
        + findings("Received multiple greyish-brown soft tissue bits, together measuring 1.5 x 1 x 0.5 cm. Entire tissue processed in one cassette.")
        + para(run("Microscopic examination"), style="Impression")
        + findings("Sections show endometrial glands in a cellular stroma. The glands are lined by columnar epithelium showing mitotic activity. No atypia or malignancy is seen in the sections examined.")
        + para(run("Diagnosis"), style="Impression")
        + para(run("Proliferative phase endometrium. No evidence of hyperplasia or malignancy.", bold=True), style="Findings")
        + para(run("Note: the blocks and slides are kept for ten years and may be reviewed on request.", italic=True, size=17), style="Findings"),
    )


if __name__ == "__main__":
    main()
