#include "enginefixture.h"

#include "appinfo.h"
#include "certificate.h"
#include "dlgnewdownload.h"
#include "httpget.h"
#include "literals.h"
#include "networkaccess.h"
#include "simpledownload.h"
#include "siteaccess.h"
#include "surroundings.h"
#include "texts.h"

#include <QLabel>
#include <QPushButton>
#include <QSslConfiguration>

namespace {
constexpr qint64 size = 3000000; // more than the network layer may hold
constexpr qint64 half = 1500000;
const QByteArray agent = "Reelkeeper/1.0 (+https://www.quarnitek.example/reelkeeper/help)";
} // namespace

// Pages and streams over TLS: a site, a mirror under another name, servers that nobody should
// trust.
class SecureTest final : public EngineTest
{
    Q_OBJECT

public:
    using EngineTest::EngineTest;

private slots:
    void initTestCase()
    {
        // No proxy is asked for what is on this computer.
        qputenv("http_proxy", "http://127.0.0.1:9");
        const auto serve = [this](HttpServer &server, const QString &certificate) {
            return server.setCertificate(certificate, m_certificates.key()) && server.listen();
        };
        QVERIFY(serve(m_secure, m_certificates.good()) && serve(m_mirror, m_certificates.good()));
        QVERIFY(serve(m_expired, m_certificates.expired()));
        QVERIFY(serve(m_other, m_certificates.otherName()));
        QVERIFY(serve(m_selfSigned, m_certificates.selfSigned()));
        trustCertificatesOf(m_sandbox.path("missing.pem"_q));
        QVERIFY(m_sandbox.logLines().last().startsWith("Failed:No certificates in "_q));
        trustCertificatesOf(m_certificates.authority());
        QVERIFY(QSslConfiguration::defaultConfiguration().caCertificates().size() >
                QSslConfiguration::systemCaCertificates().size()); // not instead of them
        m_info.secureHosts = SecureHosts::fromText("127.0.0.1"_q);
        QVERIFY(writeFile(m_sandbox.scriptFolder() + "127.0.0.1"_q, "strWebBuffer.toString()"));
        CJSLib::instance()->loadScripts(m_sandbox.scriptFolder());
    }

    void init()
    {
        m_site.clear();
        for (HttpServer *server : {&m_secure, &m_mirror, &m_expired})
            server->clearRequests();
        m_secure.setResponse("/watch", HttpResponse::text("<html></html>"));
        m_secure.setResponse("/circle", HttpResponse::redirect("/circle"));
        m_secure.setResponse("/down", HttpResponse::redirect(m_site.server.url("/s"_q).toUtf8()));
    }

    void listedAddressesAreTakenAsTheyAre()
    {
        const SecureHosts hosts = SecureHosts::fromText(
            " Archive.org,, https://media.test:8/x?y ,not a host,archive.org"_q);
        QCOMPARE(hosts.names.join(QLatin1Char(' ')), "archive.org media.test"_q);
        QCOMPARE(hosts.odd.size(), 2);
        AppInfo info;
        info.secureHosts = hosts;
        info.supportedHosts = QStringList{"www.archive.org"_q, "www.site.test"_q};
        const std::tuple<QString, const char *, bool> cases[] = {
            {"https://archive.org/a%20b"_q, "https://archive.org/a%20b", true},
            {"https://www.ARCHIVE.org:81/a"_q, "https://www.ARCHIVE.org:81/a", true},
            {"https://me:word@media.test/a"_q, "https://media.test/a", true},
            {"https://archive.org@evil.test/"_q, "http://https://archive.org@evil.test/", false},
            {"https://sub.archive.org/a"_q, "http://https://sub.archive.org/a", false},
            {"https://www.site.test:81/a"_q, "http://https://www.site.test:81/a", false},
            {"http://archive.org/a"_q, "http://archive.org/a", false},
            {"http://www.archive.org:81/a"_q, "http://www.archive.org:81/a", true},
            {"archive.org/a"_q, "http://archive.org/a", false},
        };
        for (const auto &[address, fetched, supported] : cases) {
            QCOMPARE(siteAccess(address, hosts).address, QString::fromLatin1(fetched));
            QVERIFY2(info.isSupportedUrl(address) == supported, fetched);
            // Those of a job outlive their host's place in the list.
            QVERIFY(!SiteAccess::plain(address).cookieAddress.startsWith("https"_q));
        }
        QVERIFY(!SiteAccess::secure(QString()).looksRight("https://archive.org:99999/"_q));
    }

    void pagesStayWithinTls()
    {
        m_secure.setHandler("/busy*", [](const HttpRequest &request) {
            return request.path == "/busy---" ? HttpResponse::error(503)
                                              : HttpResponse::redirect(request.path + '-');
        });
        const QPair<QString, const char *> cases[] = {
            {m_expired.url(), "untrusted certificate (expired)"},
            {m_other.url(), "untrusted certificate (for another host)"},
            {m_selfSigned.url(), "untrusted certificate (unknown issuer)"},
            {m_secure.url("/down"_q), "redirected from https to http"},
            {m_secure.url("/circle"_q), "more than 10 redirects"},
            {m_secure.url("/busy"_q), "the server answered 503"},
        };
        for (const auto &row : cases) {
            DlgNewDownload dialog(row.first, m_surroundings);
            dialog.findChild<QPushButton *>()->click();
            QCOMPARE(dialog.findChild<QLabel *>("label_4"_q)->toolTip(),
                     "Can not get page: %1."_q.arg(QLatin1String(row.second)));
            QCOMPARE(m_sandbox.logLines().last(), "Reason:"_q + QLatin1String(row.second));
        }
        QCOMPARE(m_expired.requests().size() + m_site.server.requests().size(), 0);
        QCOMPARE(m_secure.requests("/circle").size(), 11);
    }

    void pageIsReadAsItIs()
    {
        m_secure.setResponse("/v", HttpResponse::redirect(mirrored("/page")));
        m_mirror.setResponse("/page", HttpResponse::text("1x1$9$$mp4|https://h/a%2520b||"
                                                         "2x2$9$$mp4|http://h/||"
                                                         "3x3$9$$mp4|file:///etc/passwd" +
                                                         QByteArray(200000, ' ')));
        DlgNewDownload dialog(m_secure.url("/v"_q), m_surroundings);
        dialog.findChild<QPushButton *>()->click();
        const VideoInfo info = dialog.videoInfo();
        QCOMPARE(info.pageUrl, m_secure.url("/v"_q));
        QCOMPARE(info.streams.size(), 2);
        QCOMPARE(info.streams.at(0).videoAddress, "https://h/a%2520b"_q);
        QCOMPARE(m_mirror.requests().first().header("User-Agent"), agent);
    }

    // With cookies and an address of today, or neither and a site that is busy at first.
    void cutBehindARedirectIsResumed()
    {
        const QByteArray address = m_secure.url("/get?name=a%20b"_q).toUtf8();
        for (const bool withCookies : {true, false}) {
            init();
            QVector<HttpResponse> pages(withCookies ? 0 : 6, HttpResponse::error(503));
            pages +=
                withCookies ? EngineFixture::page() : HttpResponse::text("1x1$9$$mp4|" + address);
            m_secure.setResponses("/watch", pages.toList());
            HttpResponse moved = HttpResponse::redirect(mirrored("/file"));
            moved.cutAfter = 0;
            m_secure.setResponse("/get", moved);
            HttpResponse stream = EngineFixture::stream(size);
            stream.headers = {{"ETag", "\"1\""}};
            HttpResponse cut = stream;
            cut.cutAfter = half;
            HttpResponse gone;
            gone.closeBeforeHeaders = true;
            m_mirror.setResponses("/file", {gone, cut, stream});
            const auto job = newJob(withCookies ? QString::fromUtf8(address) : m_expired.url());
            job->record.download_time = withCookies ? dayOfYear() : 0;
            job->start();
            QTRY_COMPARE(job->record.video_state, JobState::Finished);
            QVERIFY(isPattern(job->record.output_name, size));
            QCOMPARE(m_secure.requests("/watch").first().target, QByteArray("/watch?v=1"));
            QCOMPARE(m_secure.requests("/watch").first().header("User-Agent"), agent);
            for (HttpServer *server : {&m_secure, &m_mirror}) {
                const bool first = server == &m_secure;
                const auto asked = server->requests(first ? "/get" : "/file");
                QVERIFY(asked.size() >= 2);
                // What was on its way when the line broke is not there.
                const QByteArray range = m_mirror.requests("/file").last().header("Range");
                QVERIFY(range.startsWith("bytes=") && asked.last().header("Range") == range);
                QCOMPARE(asked.last().header("If-Range"), QByteArray("\"1\""));
                QCOMPARE(asked.last().header("User-Agent"), agent);
                QCOMPARE(asked.last().header("Cookie"),
                         first && withCookies ? QByteArray("id=1; lang=en") : QByteArray());
            }
            QCOMPARE(job->record.video_url.text().toUtf8(), address);
        }
    }

    void redirectsThatEndTheJob()
    {
        m_secure.setResponse("/file", HttpResponse::redirect("file:///etc/passwd"));
        m_secure.setResponse("/page", HttpResponse::redirect(mirrored("/html")));
        m_mirror.setResponse("/html", HttpResponse::text("page", "text/html; charset=utf-8"));
        const QPair<const char *, QString> cases[] = {
            {"/circle", "Download:Failed(more than 10 redirects)|Download:Error(1015)"_q},
            {"/down", "Download:Failed(redirected from https to http)|Download:Error(1015)"_q},
            {"/file", "Download:Failed(redirected to no web address)|Download:Error(1015)"_q},
            {"/page", "Download:Error(1010)"_q},
        };
        for (const auto &row : cases) {
            const auto job = newJob(m_secure.url(QString::fromLatin1(row.first)));
            job->start();
            QTRY_COMPARE(job->record.video_state, JobState::Errored);
            const QString log = m_sandbox.logLines().join(QLatin1Char('|'));
            QVERIFY2(log.endsWith(row.second), qPrintable(log.right(200)));
            QCOMPARE(m_site.outputFiles(), QStringList());
        }
        QCOMPARE(m_site.server.requests().size(), 0);
    }

    // What is trouble today may be none tomorrow, and what is here is not given up for it.
    void troubleKeepsWhatIsHere()
    {
        m_secure.setResponses("/get", {HttpResponse::redirect(m_site.server.url("/s"_q).toUtf8()),
                                       HttpResponse::redirect(m_expired.url("/s"_q).toUtf8()),
                                       EngineFixture::stream(size)});
        const auto job = newJob(m_secure.url("/get"_q));
        job->record.video_mame = m_sandbox.outputFolder() + "part.mp4"_q;
        QVERIFY(writeFile(job->record.video_mame, pattern(0, half)));
        job->record.download_bytes = half;
        job->record.total_bytes = size;
        // The person trusted the page; somebody else answers now.
        job->record.page = m_selfSigned.url();
        const QString untrusted = "Download:Failed(untrusted certificate (%1))"_q;
        job->start();
        QTRY_VERIFY(m_sandbox.logLines().count(untrusted.arg("unknown issuer"_q)) >= 2);
        QCOMPARE(m_secure.requests().size(), 0);
        QTRY_COMPARE(job->trouble().detail, "untrusted certificate (unknown issuer)"_q);
        job->pause();
        job->record.page = m_secure.url("/watch"_q);
        job->start();
        QTRY_COMPARE(job->record.video_state, JobState::Finished);
        QVERIFY(isPattern(job->record.output_name, size));
        QCOMPARE(m_secure.requests("/get").last().header("Range"), QByteArray("bytes=1500000-"));
        QCOMPARE(m_site.server.requests().size() + m_expired.requests().size(), 0);
        QVERIFY(m_sandbox.logLines().contains(untrusted.arg("expired"_q)));
    }

    void updatesComeOverTls()
    {
        qputenv("REELKEEPER_UPDATE_HOST", "https://127.0.0.1:81/");
        QCOMPARE(AppInfo().profileListUrl, "https://127.0.0.1:81/reelkeeper/Profile.xml"_q);
        QVERIFY(SimpleDownload().download(m_secure.url("/watch"_q), m_sandbox.path("got"_q)));
        QVERIFY(!SimpleDownload().download(m_expired.url("/watch"_q), m_sandbox.path("got"_q)));
        QCOMPARE(m_sandbox.logLines().last(), "Check update:untrusted certificate (expired)"_q);
    }

    void proxiesAreAsked()
    {
        m_site.server.setResponse("http://site.example/", HttpResponse::text("by proxy"));
        qputenv("http_proxy", m_site.server.url().toUtf8());
        QCOMPARE(HttpGet().get(QUrl("http://site.example/"_q)), "by proxy"_q);
    }

private:
    // The mirror's page under the other name of this computer.
    QByteArray mirrored(const char *path) const
    {
        return m_mirror.url(QString::fromLatin1(path))
            .replace("127.0.0.1"_q, "localhost"_q)
            .toUtf8();
    }

    std::unique_ptr<HttpJob> newJob(const QString &stream) const
    {
        JobSurroundings surroundings = EngineFixture::surroundings();
        surroundings.secureHosts = m_info.secureHosts;
        auto job = std::make_unique<HttpJob>(surroundings);
        VideoInfo info = m_site.info();
        info.pageUrl = m_secure.url("/watch?v=1"_q);
        info.streams[0].videoAddress = stream;
        job->init(info, 1);
        return job;
    }

    const TestCertificates m_certificates{m_sandbox.path("certificates"_q)};
    HttpServer m_secure, m_mirror, m_expired, m_other, m_selfSigned;
    AppInfo m_info;
    const NewDownloadSurroundings m_surroundings{
        *Options::instance(), *OutputProfileManager::instance(), *CJSLib::instance(), m_info};
};

REELKEEPER_TEST_MAIN(SecureTest)
#include "tst_secure.moc"
