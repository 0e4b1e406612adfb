// Mails sent through the SMTP layer to a real server on loopback and read back decoded: envelope,
// headers, body and attachments; TLS with the server's certificate, logins and refusals.
#include "platform/mail/MailMessage.h"
#include "platform/mail/SmtpMail.h"

#include "support/SmtpSink.h"
#include "support/TestRunner.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace orvane;
using namespace orvane::mail;
using orvane::test::RefusedPort;
using orvane::test::SmtpSink;

// Security is a column type in securedConnections_data, and a column's type has to be known to
// Qt's meta-type system. The macro must stand at global scope, so it comes before the unnamed
// namespace.
Q_DECLARE_METATYPE(orvane::mail::Security)

namespace {

// A file that cannot be opened reads as no bytes, so a comparison with the expected content fails
// rather than stopping the test.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The file is closed, and so flushed, when f goes out of scope, before the caller has the path. It
// is deleted with dir, so the caller's QTemporaryDir has to outlive the sendMail that reads it.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
    return path;
}

// Points a mail server's settings at the sink's own port on loopback. Callers change the result
// afterwards: a shorter stall bound, a login, another port, or no certificate.
Server serverOf(const SmtpSink &sink, Security security = Security::None)
{
    Server s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = sink.port();
    s.security = security;
    // Bounds far past any answer of a loaded machine: a test that waits for a silence sets its own.
    s.stallSeconds = 30;
    s.connectTimeoutSeconds = 30;
    // The sink's certificate is named as the authority to check against. Without it a secured
    // connection fails, which untrustedCertificateIsRefused shows by clearing this field.
    if (security != Security::None)
        s.caFile = sink.certificate();
    return s;
}

// The valid message the tests start from, each changing only the part it is about. The sender's
// domain comes back at the end of the Message-ID, and the bare CRs in the body are there to be
// converted on the way.
Message simpleMessage()
{
    Message m;
    m.fromAddress = QStringLiteral("lab@riverside.example");
    m.fromName = QStringLiteral("Riverside Pathology");
    m.to = {QStringLiteral("patient@example.org")};
    m.subject = QStringLiteral("Pathology Reports of Asha Kulkarni");
    m.body = QStringLiteral("'Your reports are attached.'\r\r");
    return m;
}

} // namespace

// Qt Test runs a slot ending in _data to fill the rows of the slot of the same name, so the two
// are renamed together. A test that needs a server starts its own SmtpSink for each row, so the
// count of mails it reads back holds no mail of another row.
class MailTest : public QObject
{
    Q_OBJECT

private slots:
    void addressFields_data();
    void addressFields();
    void headerTexts();
    void headerLinesWithinTheLimits_data();
    void headerLinesWithinTheLimits();
    void mailWithAttachmentsArrivesWhole();
    void securedConnections_data();
    void securedConnections();
    void refusals_data();
    void refusals();
    void untrustedCertificateIsRefused();
    void silentServerIsGivenUp();
    void lostConnectionIsNamed_data();
    void lostConnectionIsNamed();
};

void MailTest::addressFields_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QStringList>("checked");
    QTest::newRow("one") << "a@x.org" << QStringList{"a@x.org"};
    // Both separators in one field, with blanks around the addresses and a separator at the end
    // that must not add an empty fourth address.
    QTest::newRow("semicolons and commas")
        << " a@x.org; b@y.org ,c@z.org;" << QStringList{"a@x.org", "b@y.org", "c@z.org"};
    QTest::newRow("one without @") << "a@x.org; reception" << QStringList{};
    QTest::newRow("empty") << " ; " << QStringList{};
    // Taken as it stands, the text after the line break would become a header line of its own and
    // add a recipient.
    QTest::newRow("line break") << "a@x.org\r\nBcc: e@evil.org" << QStringList{};
    // Bytes a mailbox cannot hold, checked whole and not cut where libcurl would read them.
    QTest::newRow("8-bit") << "r\u0101ma@example.org" << QStringList{};
    // The NUL is appended as a QChar because a plain C string turned into a QString would end at
    // it, and the row would then test a valid address.
    QTest::newRow("NUL") << QStringLiteral("victim@example.com").append(QChar(0)).append(u"@other.org")
                         << QStringList{};
    // The literal is split because a hex escape takes in every hex digit after it: "\x01b" would
    // be the single character 0x1b, not 0x01 followed by the letter b.
    QTest::newRow("control character") << "a\x01"
                                          "b@x.org"
                                       << QStringList{};
    QTest::newRow("two @") << "a@b@x.org" << QStringList{};
    QTest::newRow("nothing before @") << "@x.org" << QStringList{};
    // 243 letters and the 12 characters of "@example.org" make 255.
    QTest::newRow("255 octets") << QString(243, u'a') + "@example.org" << QStringList{};
}

void MailTest::addressFields()
{
    QFETCH(QString, field);
    QFETCH(QStringList, checked);
    QCOMPARE(checkedAddresses(field), checked);
    // IsEmailAddress is content with an @ that has nothing after it, but not with an empty text.
    // These two checks do not depend on the row.
    QCOMPARE(IsEmailAddress(QStringLiteral("x@")), true);
    QCOMPARE(IsEmailAddress(QString()), false);
}

void MailTest::headerTexts()
{
    QCOMPARE(encodedHeaderText(QStringLiteral("Plain text")), QByteArray("Plain text"));
    // CR and LF each become a space, hence the two spaces: the text stays on one header line and
    // cannot start another.
    QCOMPARE(encodedHeaderText(QStringLiteral("a\r\nBcc: x")), QByteArray("a  Bcc: x"));
    // Forty letters of three UTF-8 bytes each are 120 bytes, or 160 characters in base64, so the
    // result cannot fit one line of 78 and has to be folded.
    const QByteArray encoded =
        encodedHeaderText(QStringLiteral("Reports of Ævar Þórsson ") + QString(40, QChar(0x0936)));
    QVERIFY(encoded.startsWith("=?UTF-8?B?"));
    for (const QByteArray &line : encoded.split('\n'))
        QVERIFY2(line.size() <= 78, line.constData());
    // A plain ASCII name is sent quoted. The name below with an ë goes in the extended form, its
    // UTF-8 bytes C3 AB written as percent escapes.
    QCOMPARE(attachmentDisposition(QStringLiteral("12-7-A_B.pdf")),
             QByteArray("attachment; filename=\"12-7-A_B.pdf\""));
    QCOMPARE(attachmentDisposition(QStringLiteral("Zoë.pdf")),
             QByteArray("attachment; filename*=UTF-8''Zo%C3%AB.pdf"));
    QCOMPARE(contentTypeOf(QStringLiteral("x.PDF")), QByteArray("application/pdf"));
    QCOMPARE(contentTypeOf(QStringLiteral("x.doc")), QByteArray("application/msword"));
    // A lone CR, a lone LF and a CR LF pair each give one line end; the pair must not become two.
    QCOMPARE(bodyText(QStringLiteral("a\rb\nc\r\nd")), QByteArray("a\r\nb\r\nc\r\nd"));
    // Only the shape is checked, as in "Tue, 01 Jul 2025 10:30:00 +0000": a two-digit day, names
    // of a capital and two small letters whatever the locale, and a numeric offset.
    const QRegularExpression date(
        QStringLiteral("^[A-Z][a-z]{2}, \\d{2} [A-Z][a-z]{2} \\d{4} \\d{2}:\\d{2}:\\d{2} [+-]\\d{4}$"));
    QVERIFY(date.match(QString::fromLatin1(dateHeader(QDateTime(QDate(2025, 7, 1), QTime(10, 30), Qt::UTC))))
                .hasMatch());
}

void MailTest::headerLinesWithinTheLimits_data()
{
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("fromName");
    QTest::addColumn<QStringList>("to");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("refused"); // the address named when the message is refused
    const QString subject = QStringLiteral("Pathology Reports of Asha Kulkarni");
    const QString name = QStringLiteral("Riverside Pathology");
    const QStringList one{QStringLiteral("patient@example.org")};
    const QString file = QStringLiteral("1-7-Asha Kulkarni-CBC.pdf");
    // 21 characters and 70 times 14 make 1001, over the limit of 998 even without the field's
    // name, but with blanks to fold at.
    QTest::newRow("long ASCII subject")
        << QStringLiteral("Pathology Reports of ") + QStringLiteral("Asha Kulkarni ").repeated(70) << name
        << one << file << "";
    // With "Subject: " before it the line would be 9 + 990 = 999 octets, one too many, and there
    // is no blank to fold at.
    QTest::newRow("subject of one long word") << QString(990, u'x') << name << one << file << "";
    // Each repeat is 13 characters but 16 bytes in UTF-8, so 60 of them are 960 bytes and 1280
    // characters of base64.
    QTest::newRow("long non-ASCII subject")
        << QStringLiteral("Zo\u00eb \u00c5ngstr\u00f6m ").repeated(60) << name << one << file << "";
    QTest::newRow("long name") << subject << QStringLiteral("Riverside Pathology ").repeated(50) << one
                               << file << "";
    // 996 letters and ".pdf" are 1000 characters, so the name alone is longer than a line may be.
    QTest::newRow("long file name") << subject << name << one << QString(996, u'f') + ".pdf"
                                    << "";
    QTest::newRow("long non-ASCII file name")
        << subject << name << one << QStringLiteral("Zo\u00eb-\u0936-").repeated(60) + ".pdf"
        << "";
    // Addresses of 29 or 30 characters, nearly 1500 in all. They are joined into a single entry of
    // the list, so the field has to be split into recipients and the To header folded again.
    QStringList fifty;
    for (int i = 1; i <= 50; ++i)
        fifty << QStringLiteral("recipient.number%1@example.org").arg(i);
    QTest::newRow("50 recipients") << subject << name << QStringList{fifty.join(u"; ")} << file << "";
    QTest::newRow("8-bit address") << subject << name << QStringList{"r\u0101ma@example.org"} << file
                                   << "r\u0101ma@example.org";
    // The refusal names the whole address with a space where the NUL was, so the part behind the
    // NUL is seen too.
    QTest::newRow("NUL in the address")
        << subject << name
        << QStringList{QStringLiteral("victim@example.com").append(QChar(0)).append(u"@other.org")} << file
        << "victim@example.com @other.org";
}

// Every line of the header at most 998 octets and 7-bit, and the server's parser reads the
// folded values back as they were.
void MailTest::headerLinesWithinTheLimits()
{
    QFETCH(QString, subject);
    QFETCH(QString, fromName);
    QFETCH(QStringList, to);
    QFETCH(QString, fileName);
    QFETCH(QString, refused);
    Message m = simpleMessage();
    m.subject = subject;
    m.fromName = fromName;
    m.to = to;
    // The envelope is first built without a connection, so its lines can be measured and its
    // recipients serve as the expected values for what the sink receives. Rows with a refused
    // address end before any sink is started.
    const Result<Envelope> envelope = envelopeOf(m, QDateTime::currentDateTime());
    if (!refused.isEmpty()) {
        QVERIFY(envelope.isRefused());
        QVERIFY2(envelope.message().contains(refused), qPrintable(envelope.message()));
        return;
    }
    QVERIFY2(envelope.ok(), qPrintable(envelope.message()));
    QByteArrayList headers = envelope.value().headers;
    // The attachment's name is held to the same limits as the message's own headers.
    headers << "Content-Disposition: " + attachmentDisposition(fileName);
    for (const QByteArray &header : headers)
        for (const QByteArray &line : header.split('\n')) {
            QVERIFY2(line.size() <= 998, line.left(40).constData());
            QVERIFY2(std::all_of(line.cbegin(), line.cend(), [](char c) { return uchar(c) < 0x80; }),
                     line.left(40).constData());
            // An empty line would end the header and turn the lines after it into body text; a
            // fold that leaves only blanks is turned down as well.
            QVERIFY2(!line.isEmpty() && !line.trimmed().isEmpty(), header.left(40).constData());
        }

    SmtpSink sink;
    QVERIFY2(sink.ok(), qPrintable(sink.message()));
    QTemporaryDir dir;
    // The file on disk has a short name, since common file systems do not take one of 1000
    // characters; the long one is given only as the name to send.
    m.attachments = {{writeFile(dir, QStringLiteral("report.pdf"), "%PDF-1.4\n"), fileName}};
    const Result<> sent = sendMail(serverOf(sink), m);
    QVERIFY2(sent.ok(), qPrintable(sent.message()));
    const auto mails = sink.mails();
    QCOMPARE(mails.size(), 1);
    const auto &got = mails.first();
    for (const QByteArray &line : got.raw.split('\n'))
        QVERIFY2(line.size() <= 999, line.left(40).constData()); // 998 and the CR
    // The repeated subjects end in a blank, which need not survive the folding, so both sides are
    // trimmed.
    QCOMPARE(got.subject.trimmed(), headerSafe(subject).trimmed());
    QVERIFY2(got.from.contains(fromName.trimmed()), qPrintable(got.from));
    QCOMPARE(got.rcptTos, envelope.value().recipients);
    // An accepted address holds exactly one @, so counting them in the To header counts the
    // addresses in it.
    QCOMPARE(got.to.count(u'@'), envelope.value().recipients.size());
    QCOMPARE(got.attachments.size(), 1);
    QCOMPARE(got.attachments.first().name, fileName);
}

void MailTest::mailWithAttachmentsArrivesWhole()
{
    SmtpSink sink;
    QVERIFY2(sink.ok(), qPrintable(sink.message()));
    QTemporaryDir dir;
    QByteArray pdf("%PDF-1.4\n");
    // 7 and 256 have no common factor, so 3000 steps go through every byte value, NUL, CR and LF
    // among them. Any treatment of the attachment as text would change it.
    for (int i = 0; i < 3000; ++i)
        pdf.append(char(i * 7));
    const QString first = writeFile(dir, QStringLiteral("first.pdf"), pdf);
    const QString second = writeFile(dir, QStringLiteral("second.docx"), QByteArray("PK\x03\x04 word"));
    Message m = simpleMessage();
    // Two recipients in one field, the second with capitals that must reach the server unchanged.
    m.to = {QStringLiteral("patient@example.org; Second@Example.org")};
    m.subject = QStringLiteral("Pathology Reports of Zoë Ångström");
    // The second attachment is given no name to send, so it has to arrive under its file's own
    // name, second.docx.
    m.attachments = {{first, QStringLiteral("1-7-Zoë-CBC.pdf")}, {second, {}}};
    const Result<> sent = sendMail(serverOf(sink), m);
    QVERIFY2(sent.ok(), qPrintable(sent.message()));

    const auto mails = sink.mails();
    QCOMPARE(mails.size(), 1);
    const auto &got = mails.first();
    QCOMPARE(got.mailFrom, QStringLiteral("lab@riverside.example"));
    QCOMPARE(got.rcptTos, QStringList({"patient@example.org", "Second@Example.org"}));
    QCOMPARE(got.subject, m.subject);
    QVERIFY(got.from.contains(QLatin1String("Riverside Pathology")));
    QVERIFY(got.from.contains(QLatin1String("<lab@riverside.example>")));
    QVERIFY(!got.date.isEmpty());
    QVERIFY(got.messageId.endsWith(QLatin1String("@riverside.example>")));
    // The body's bare CRs became CR LF on the wire.
    QCOMPARE(got.body, QStringLiteral("'Your reports are attached.'\r\n\r\n"));
    // The subject was read back whole above, yet its raw UTF-8 bytes must not be on the wire: it
    // has to travel encoded.
    QVERIFY(!got.raw.contains("Pathology Reports of Zo\xc3\xab"));
    QCOMPARE(got.attachments.size(), 2);
    QCOMPARE(got.attachments.at(0).name, QStringLiteral("1-7-Zoë-CBC.pdf"));
    QCOMPARE(got.attachments.at(0).type, QStringLiteral("application/pdf"));
    QCOMPARE(fileBytes(got.attachments.at(0).file), pdf);
    QCOMPARE(got.attachments.at(1).name, QStringLiteral("second.docx"));
    QCOMPARE(got.attachments.at(1).type,
             QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.document"));
    QCOMPARE(fileBytes(got.attachments.at(1).file), QByteArray("PK\x03\x04 word"));
}

void MailTest::securedConnections_data()
{
    QTest::addColumn<Security>("security");
    QTest::addColumn<bool>("login");
    QTest::newRow("STARTTLS with login") << Security::StartTls << true;
    QTest::newRow("STARTTLS without login") << Security::StartTls << false;
    QTest::newRow("SSL/TLS with login") << Security::SslTls << true;
}

// The sink offers just the kind of security the row asks for, and a login only where the row has
// one. The sink's login is user and password joined by a colon, and must agree with the two fields
// set on the server below.
void MailTest::securedConnections()
{
    QFETCH(Security, security);
    QFETCH(bool, login);
    SmtpSink::Options o;
    o.startTls = security == Security::StartTls;
    o.tls = security == Security::SslTls;
    if (login)
        o.login = QStringLiteral("lab:s3cret-word");
    SmtpSink sink(o);
    QVERIFY2(sink.ok(), qPrintable(sink.message()));
    Server s = serverOf(sink, security);
    if (login) {
        s.userName = QStringLiteral("lab");
        s.password = QStringLiteral("s3cret-word");
    }
    const Result<> sent = sendMail(s, simpleMessage());
    QVERIFY2(sent.ok(), qPrintable(sent.message()));
    QCOMPARE(sink.mails().size(), 1);
}

// The code is the SMTP reply code, 0 where no reply stands behind the failure. serverUnusable is
// true where the login or the connection fails, which would stop any mail, and false where only an
// address is at fault.
void MailTest::refusals_data()
{
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("noServer");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("saying");
    QTest::addColumn<bool>("serverUnusable");
    QTest::newRow("refused recipient") << "gone@example.org"
                                       << "s3cret-word" << false << int(ResultStatus::Failed) << 550
                                       << "Recipient address rejected" << false;
    // One refused recipient fails the mail for both: the good address gets nothing either, and the
    // message has to name the refused one.
    QTest::newRow("second of two refused")
        << "patient@example.org;gone@example.org"
        << "s3cret-word" << false << int(ResultStatus::Failed) << 550 << "gone@example.org" << false;
    QTest::newRow("wrong password") << "patient@example.org"
                                    << "Wrong-Pass-42" << false << int(ResultStatus::Failed) << 535
                                    << "refused the login" << true;
    // Refused and not Failed: the address does not pass the check, so there is no server reply to
    // report.
    QTest::newRow("address without @")
        << "patient.example.org"
        << "s3cret-word" << false << int(ResultStatus::Refused) << 0 << "is not an e-mail address" << false;
    QTest::newRow("no server") << "patient@example.org"
                               << "s3cret-word" << true << int(ResultStatus::Failed) << 0
                               << "Could not reach the mail server" << true;
}

void MailTest::refusals()
{
    QFETCH(QString, to);
    QFETCH(QString, password);
    QFETCH(bool, noServer);
    QFETCH(int, status);
    QFETCH(int, code);
    QFETCH(QString, saying);
    QFETCH(bool, serverUnusable);
    SmtpSink::Options o;
    o.startTls = true;
    o.login = QStringLiteral("lab:s3cret-word");
    o.refuse = {QStringLiteral("gone@example.org")};
    SmtpSink sink(o);
    QVERIFY2(sink.ok(), qPrintable(sink.message()));
    Server s = serverOf(sink, Security::StartTls);
    s.userName = QStringLiteral("lab");
    s.password = password;
    const RefusedPort closed;
    if (noServer)
        s.port = closed.port();
    Message m = simpleMessage();
    m.to = {to};
    Refusal refusal;
    const Result<> sent = sendMail(s, m, &refusal);
    QVERIFY(!sent.ok());
    QCOMPARE(int(sent.status()), status);
    // A plain condition with a text of its own, so that a wrong code is reported together with the
    // server's reply.
    QVERIFY2(refusal.code == code, qPrintable(sent.message() + QLatin1String(" / ") + refusal.reply));
    QVERIFY2(sent.message().contains(saying), qPrintable(sent.message()));
    QCOMPARE(refusal.serverUnusable, serverUnusable);
    // The password may stand neither in the message nor in the server's reply kept beside it; this
    // matters most in the row where the login is refused.
    QVERIFY(!sent.message().contains(password));
    QVERIFY(!refusal.reply.contains(password));
    QCOMPARE(sink.mails().size(), 0);
}

// The same set-up as the row "STARTTLS without login", which succeeds, except for the certificate
// file, so the failure can only come from the check of the certificate.
void MailTest::untrustedCertificateIsRefused()
{
    SmtpSink::Options o;
    o.startTls = true;
    SmtpSink sink(o);
    QVERIFY2(sink.ok(), qPrintable(sink.message()));
    Server s = serverOf(sink, Security::StartTls);
    s.caFile.clear(); // the system's authorities do not know the test's certificate
    const Result<> sent = sendMail(s, simpleMessage());
    QVERIFY(sent.isFailed());
    QVERIFY2(sent.message().contains(QLatin1String("No secure connection")), qPrintable(sent.message()));
    QCOMPARE(sink.mails().size(), 0);
}

void MailTest::silentServerIsGivenUp()
{
    SmtpSink::Options o;
    o.silent = true;
    SmtpSink sink(o);
    QVERIFY2(sink.ok(), qPrintable(sink.message()));
    Server s = serverOf(sink);
    // Cut from the 30 seconds of serverOf, so the test waits about one second for an answer that
    // does not come.
    s.stallSeconds = 1;
    const Result<> sent = sendMail(s, simpleMessage());
    QVERIFY(sent.isFailed());
    QVERIFY2(sent.message().contains(QLatin1String("did not answer in time")), qPrintable(sent.message()));
}

// Once the final dot is sent, the client cannot know whether the server took the mail, so the
// second row expects "did not confirm" and not that the connection was lost before the mail was
// accepted.
void MailTest::lostConnectionIsNamed_data()
{
    QTest::addColumn<QString>("drop");
    QTest::addColumn<QString>("saying");
    QTest::addColumn<bool>("serverUnusable");
    QTest::newRow("closed in the middle of the data")
        << "mid-data"
        << "was lost before the server accepted the mail" << false;
    QTest::newRow("no answer to the final dot") << "after-dot"
                                                << "did not confirm the mail" << true;
}

void MailTest::lostConnectionIsNamed()
{
    QFETCH(QString, drop);
    QFETCH(QString, saying);
    QFETCH(bool, serverUnusable);
    SmtpSink::Options o;
    o.drop = drop;
    SmtpSink sink(o);
    QVERIFY2(sink.ok(), qPrintable(sink.message()));
    Server s = serverOf(sink);
    if (drop == QLatin1String("after-dot"))
        s.stallSeconds = 1; // the silence is what is waited for
    Message m = simpleMessage();
    // More than the connection's buffers take at once, so the server's close meets the data.
    QTemporaryDir dir;
    // 4 << 20 is 4 MiB, and the encoding for the mail makes it about a third larger.
    m.attachments = {{writeFile(dir, QStringLiteral("scan.pdf"), QByteArray(4 << 20, 'x')), {}}};
    Refusal refusal;
    const Result<> sent = sendMail(s, m, &refusal);
    QVERIFY(sent.isFailed());
    QVERIFY2(sent.message().contains(saying), qPrintable(sent.message()));
    // The server's go-ahead is no refusal, and no refusal code is made of it (the port in the
    // server's name may hold the same digits).
    QString words = sent.message();
    // With a port such as 35412 the server's name alone would hold "354" and fail the check below.
    words.remove(QStringLiteral("127.0.0.1:%1").arg(s.port));
    QVERIFY2(!words.contains(QLatin1String("354")), qPrintable(sent.message()));
    QVERIFY2(!sent.message().contains(QLatin1String("did not accept")), qPrintable(sent.message()));
    QCOMPARE(refusal.code, 0);
    QCOMPARE(refusal.serverUnusable, serverUnusable);
}

ORVANE_TEST(MailTest)
#include "tst_mail.moc"
