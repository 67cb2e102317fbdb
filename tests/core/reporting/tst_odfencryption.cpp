/*
 * Inspects the password-protected ODF package that TTemplateDocument writes. initTestCase fills
 * the DeliveryWithdraw template twice into a shared temporary folder, once plain and once with
 * Password. The tests read both results with TZipContent, which reads zip entries, and with
 * TOdfDecryptor, which reads the manifest's encryption data and decrypts streams. They check which
 * entries are encrypted and that only the exact password restores the plain bytes. They also check
 * the algorithm parameters, a fresh salt and vector per stream and per save, and that no value
 * shows in the raw file.
 */
#include "TOdfDecryptor.h"
#include "TZipContent.h"
#include "core/reporting/TOdfEncryption.h"
#include "core/reporting/TOdfPackage.h"
#include "core/reporting/TTemplateDocument.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

namespace {
const QString Password = QStringLiteral("Kertavol730915");

QString TemplateFile(const QString& name) {
    return QDir::cleanPath(qEnvironmentVariable("KALVO_TEST_DATA") + QStringLiteral("/../../data/templates/") + name +
                           QStringLiteral(".ott"));
}

// Only three placeholders; the note number and the word "Titkos" serve as markers searched for in
// the raw bytes.
const TPlaceholders Values = {
    {QStringLiteral("DeliveryNoteNumber"), QStringLiteral("SE/2026/00007")},
    {QStringLiteral("DeliveryReason"), QStringLiteral("Lejárt szavatosságú készítmények <selejtezése>")},
    {QStringLiteral("MedicineList"), QStringLiteral("Készítmény neve: Titkos Gyógyszer\r\nMennyisége: 12\r\n\r\n")},
};

QByteArray FileBytes(const QString& fileName) {
    QFile file(fileName);
    // Reads as empty when the file cannot be opened, which valuesAreNotReadableInTheFile rejects.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

class tst_odfencryption : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void everyStreamButTheTypeAndManifestIsEncrypted();
    void decryptsToThePlainDocument_data();
    void decryptsToThePlainDocument();
    void wrongPasswordDoesNotDecrypt_data();
    void wrongPasswordDoesNotDecrypt();
    void manifestNamesTheStandardAlgorithms();
    void eachStreamHasItsOwnSaltAndVector();
    void valuesAreNotReadableInTheFile();

private:
    QTemporaryDir m_dir;
    QString m_plain;
    QString m_protected;
};

void tst_odfencryption::initTestCase() {
    m_plain = m_dir.filePath(QStringLiteral("plain.odt"));
    m_protected = m_dir.filePath(QStringLiteral("protected.odt"));
    // Both copies use the same template and values, so their streams can be compared byte for byte
    // after decryption.
    TTemplateDocument::Create(TemplateFile(QStringLiteral("DeliveryWithdraw")), Values, m_plain);
    TTemplateDocument::Create(TemplateFile(QStringLiteral("DeliveryWithdraw")), Values, m_protected, Password);
}

void tst_odfencryption::everyStreamButTheTypeAndManifestIsEncrypted() {
    const TZipContent zip(m_protected);
    QVERIFY(zip.IsValid());
    // mimetype must be the first entry, stored uncompressed, and hold the text document type.
    QCOMPARE(zip.Names().value(0), QStringLiteral("mimetype"));
    QCOMPARE(zip.CompressionMethod(QStringLiteral("mimetype")), 0);
    QCOMPARE(zip.Read(QStringLiteral("mimetype")), QByteArray(TOdfPackage::TextMimeType));

    const TOdfDecryptor decryptor(m_protected);
    QSet<QString> expected;
    for (const QString& name : zip.Names()) {
        // These two entries stay readable; every other entry must appear in the decryptor's list.
        if (name == QLatin1String("mimetype") || name == QLatin1String("META-INF/manifest.xml"))
            continue;
        expected.insert(name);
        // Encrypted data is already compressed: stored as it is.
        QCOMPARE(zip.CompressionMethod(name), 0);
    }
    QVERIFY(expected.contains(QStringLiteral("content.xml")));
    QVERIFY(expected.contains(QStringLiteral("styles.xml")));
    // Comparing the sets catches both an entry left unencrypted and a manifest entry with no
    // stream.
    QCOMPARE(QSet<QString>(decryptor.EncryptedStreams().keyBegin(), decryptor.EncryptedStreams().keyEnd()), expected);
}

void tst_odfencryption::decryptsToThePlainDocument_data() {
    QTest::addColumn<QString>("stream");
    QTest::newRow("content") << "content.xml";
    QTest::newRow("styles") << "styles.xml";
    QTest::newRow("meta") << "meta.xml";
}

void tst_odfencryption::decryptsToThePlainDocument() {
    QFETCH(QString, stream);
    QString error;

    // On failure Decrypt returns empty bytes and fills error, which is then printed.
    const QByteArray decrypted = TOdfDecryptor(m_protected).Decrypt(stream, Password, &error);

    QVERIFY2(!decrypted.isEmpty(), qPrintable(error));
    // The decrypted bytes must equal the plain document's stream, so decryption also undoes the
    // compression.
    QCOMPARE(decrypted, TZipContent(m_plain).Read(stream));
}

void tst_odfencryption::wrongPasswordDoesNotDecrypt_data() {
    QTest::addColumn<QString>("password");
    // An empty password, one differing only in letter case, and one a character short must all be
    // rejected.
    QTest::newRow("empty") << "";
    QTest::newRow("letter case") << "kertavol730915";
    QTest::newRow("one character short") << "Kertavol73091";
}

void tst_odfencryption::wrongPasswordDoesNotDecrypt() {
    QFETCH(QString, password);
    QString error;

    QVERIFY(TOdfDecryptor(m_protected).Decrypt(QStringLiteral("content.xml"), password, &error).isEmpty());
    // The rejection must be reported as a wrong password, not as some other failure.
    QVERIFY2(error.contains(QLatin1String("wrong password")), qPrintable(error));
}

void tst_odfencryption::manifestNamesTheStandardAlgorithms() {
    const auto streams = TOdfDecryptor(m_protected).EncryptedStreams();
    QVERIFY(!streams.isEmpty());
    for (auto it = streams.cbegin(); it != streams.cend(); ++it) {
        const TOdfDecryptor::TStreamInfo& info = it.value();
        QCOMPARE(info.Algorithm, QStringLiteral("http://www.w3.org/2001/04/xmlenc#aes256-cbc"));
        QCOMPARE(info.StartKeyGeneration, QStringLiteral("http://www.w3.org/2000/09/xmldsig#sha256"));
        QCOMPARE(info.StartKeySize, 32);
        QCOMPARE(info.KeyDerivation, QStringLiteral("PBKDF2"));
        QCOMPARE(info.KeySize, 32);
        // At least 100000 PBKDF2 rounds are required, not one exact count.
        QVERIFY(info.IterationCount >= 100000);
        QCOMPARE(info.ChecksumType, QStringLiteral("urn:oasis:names:tc:opendocument:xmlns:manifest:1.0#sha256-1k"));
        // The checksum is a 32-byte SHA-256 value; the vector and the salt are 16 bytes each.
        QCOMPARE(info.Checksum.size(), 32);
        QCOMPARE(info.InitialisationVector.size(), 16);
        QCOMPARE(info.Salt.size(), 16);
        // The size recorded in the manifest is the length of the plain, unencrypted stream.
        QCOMPARE(info.Size, qint64(TZipContent(m_plain).Read(it.key()).size()));
    }
}

void tst_odfencryption::eachStreamHasItsOwnSaltAndVector() {
    const auto streams = TOdfDecryptor(m_protected).EncryptedStreams();
    QSet<QByteArray> salts;
    QSet<QByteArray> vectors;
    for (const auto& info : streams) {
        salts.insert(info.Salt);
        vectors.insert(info.InitialisationVector);
    }
    // Equal counts mean that no two streams share a salt or a vector.
    QCOMPARE(salts.size(), streams.size());
    QCOMPARE(vectors.size(), streams.size());
    // Two saves of the same document differ.
    const QString again = m_dir.filePath(QStringLiteral("again.odt"));
    TTemplateDocument::Create(TemplateFile(QStringLiteral("DeliveryWithdraw")), Values, again, Password);
    // Identical input saved twice must still give different encrypted content, because salts and
    // vectors are drawn anew for each save.
    QVERIFY(TZipContent(again).Read(QStringLiteral("content.xml")) !=
            TZipContent(m_protected).Read(QStringLiteral("content.xml")));
}

void tst_odfencryption::valuesAreNotReadableInTheFile() {
    const QByteArray bytes = FileBytes(m_protected);
    // The raw search covers the note number, a word from the medicine list and the password
    // itself.
    QVERIFY(!bytes.isEmpty());
    QVERIFY(!bytes.contains("SE/2026/00007"));
    QVERIFY(!bytes.contains(QStringLiteral("Titkos").toUtf8()));
    QVERIFY(!bytes.contains(Password.toUtf8()));
    // The plain document, deflated the same way, would show nothing either: check the stream itself.
    QVERIFY(!TZipContent(m_protected).Read(QStringLiteral("content.xml")).contains("office:document-content"));
}

QTEST_GUILESS_MAIN(tst_odfencryption)
#include "tst_odfencryption.moc"
