/*
 * Feeds captured sock_diag netlink datagrams to TcpDiagDecoder::decodeDump and checks the DumpPart
 * it returns: the decoded records, whether the dump's end marker was seen, and an error text. One
 * set of rows covers the tcp_info layouts of three kernels, including one where the TCP figures
 * are absent but the rest of the record still decodes. Further rows cover the end marker, a kernel
 * refusal carrying an errno, and malformed datagrams built by cutting or overwriting length
 * fields.
 */
#include "SockDiagFixtures.h"
#include "DiagnosisTexts.h"
#include "TcpDiagDecoder.h"

#include <QSysInfo>
#include <QtTest>

#include <cstring>

#include <netinet/in.h>

// The socket diagnostics' binary, decoded from the raw bytes that each kernel sends.
class TestTcpDiag : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void decodesEachKernel_data();
    void decodesEachKernel();
    void endsAndRefusals_data();
    void endsAndRefusals();
    void refusesMalformedAnswers_data();
    void refusesMalformedAnswers();
};

void TestTcpDiag::initTestCase()
{
    // Netlink speaks the machine's own byte order; the fixtures are x86-64's.
    if (QSysInfo::ByteOrder != QSysInfo::LittleEndian)
        QSKIP("the fixtures are the bytes of a little-endian machine");
}

void TestTcpDiag::decodesEachKernel_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<bool>("hasInfo");
    QTest::newRow("Linux 6.18, 280-byte tcp_info") << SockDiagFixtures::linux6_18 << true;
    QTest::newRow("Linux 6.1, 232-byte tcp_info") << SockDiagFixtures::linux6_1 << true;
    QTest::newRow("Linux 4.9, no busy times: no TCP figures") << SockDiagFixtures::linux4_9 << false;
}

void TestTcpDiag::decodesEachKernel()
{
    QFETCH(QByteArray, message);
    QFETCH(bool, hasInfo);
    // A single datagram is decoded on its own; the result carries its records, the done flag and
    // any error text.
    const TcpDiagDecoder::DumpPart part = TcpDiagDecoder::decodeDump(message);
    QVERIFY2(part.error.isEmpty(), qPrintable(part.error));
    // A message without the end marker leaves done false, so a reader has to keep receiving.
    QVERIFY(!part.done);
    QCOMPARE(part.records.size(), 1);
    const DiagRecord &record = part.records.first();
    QCOMPARE(record.family, AF_INET);
    QCOMPARE(record.localAddress, QByteArray::fromHex("7f000001"));
    QCOMPARE(record.remoteAddress, QByteArray::fromHex("7f000001"));
    QCOMPARE(record.localPort, std::uint16_t(52656));
    QCOMPARE(record.remotePort, std::uint16_t(40123));
    QCOMPARE(record.uid, std::uint32_t(0));
    QCOMPARE(record.congestionControl, QStringLiteral("bbr"));
    QVERIFY(record.memory);
    QCOMPARE(record.memory->rcvbuf, std::uint32_t(131072));
    QCOMPARE(record.memory->sndbuf, std::uint32_t(3939840));
    // On the 4.9 kernel the address, ports, uid, congestion control and memory still decode; only
    // the TcpInfo part is absent.
    QCOMPARE(record.info.has_value(), hasInfo);
    if (!hasInfo)
        return;
    const TcpInfo &info = *record.info;
    QCOMPARE(info.state, std::uint8_t(1));
    QCOMPARE(info.rttUs, std::uint32_t(32));
    QCOMPARE(info.minRttUs, std::uint32_t(4));
    QCOMPARE(info.rcvRttUs, std::uint32_t(0));
    QCOMPARE(info.rcvSpace, std::uint32_t(65495));
    QCOMPARE(info.rcvSsthresh, std::uint32_t(70173));
    QCOMPARE(info.totalRetrans, std::uint32_t(0));
    QCOMPARE(info.dataSegsOut, std::uint32_t(9));
    QCOMPARE(info.bytesAcked, std::uint64_t(300001));
    QCOMPARE(info.bytesReceived, std::uint64_t(1000));
    // The delivery rate needs the 64-bit field, because the value exceeds 2^32.
    QCOMPARE(info.deliveryRate, std::uint64_t(16370750000));
}

void TestTcpDiag::endsAndRefusals_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<int>("records");
    QTest::addColumn<bool>("done");
    QTest::addColumn<QString>("error");
    // The record and the end marker arrive in the same datagram, and both must be reported
    // together.
    QTest::newRow("a message, then the end") << SockDiagFixtures::linux6_1 + SockDiagFixtures::dumpDone << 1 << true
                                             << QString();
    QTest::newRow("the end alone") << SockDiagFixtures::dumpDone << 0 << true << QString();
    // The refusal's errno is turned into the expected text through strerror(EACCES), so the check
    // follows the machine's locale.
    QTest::newRow("refused") << SockDiagFixtures::refused << 0 << false
                             << DiagnosisTexts::kernelRefused.arg(QString::fromLocal8Bit(std::strerror(EACCES)));
}

void TestTcpDiag::endsAndRefusals()
{
    QFETCH(QByteArray, datagram);
    QFETCH(int, records);
    QFETCH(bool, done);
    QFETCH(QString, error);
    const TcpDiagDecoder::DumpPart part = TcpDiagDecoder::decodeDump(datagram);
    QCOMPARE(part.records.size(), records);
    QCOMPARE(part.done, done);
    QCOMPARE(part.error, error);
}

void TestTcpDiag::refusesMalformedAnswers_data()
{
    QTest::addColumn<QByteArray>("datagram");
    const QByteArray whole = SockDiagFixtures::linux6_1;
    // Dropping the last 10 bytes leaves the header's length claiming more bytes than are present.
    QTest::newRow("cut inside a message") << whole.left(whole.size() - 10);
    QByteArray attributeTooLong = whole;
    // The first attribute after the 72-byte inet_diag_msg claims more than the message holds.
    const std::uint16_t tooLong = 0xfff0;
    // The offset is the 16-byte netlink header plus the 72-byte inet_diag_msg, where the first
    // attribute's 16-bit length begins, and it is overwritten with 0xfff0.
    std::memcpy(attributeTooLong.data() + 16 + 72, &tooLong, sizeof tooLong);
    QTest::newRow("an attribute longer than its message") << attributeTooLong;
    QByteArray shortHeader = whole;
    const std::uint32_t three = 3;
    // A message length of 3 is smaller than the 16-byte header itself.
    std::memcpy(shortHeader.data(), &three, sizeof three);
    QTest::newRow("a length shorter than a header") << shortHeader;
    // Only 56 bytes are kept (16 header plus 40), and the length field's low byte is set to 56,
    // which is too few for the 72-byte inet_diag_msg.
    QTest::newRow("a message too short for inet_diag_msg") << whole.left(16 + 40).replace(0, 1, QByteArray(1, char(56)));
}

void TestTcpDiag::refusesMalformedAnswers()
{
    QFETCH(QByteArray, datagram);
    const TcpDiagDecoder::DumpPart part = TcpDiagDecoder::decodeDump(datagram);
    // Every malformed case yields the same text, and no records decoded before the fault are
    // returned.
    QCOMPARE(part.error, DiagnosisTexts::malformedAnswer);
    QVERIFY(part.records.isEmpty());
}

QTEST_GUILESS_MAIN(TestTcpDiag)
#include "tst_tcpdiag.moc"
