// The GET request over a libcurl easy handle.
#include "HttpGet.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>
#include <mutex>

namespace orvane::http {

namespace {

void initialiseOnce()
{
    // curl_global_init is not thread-safe; do it once rather than implicitly per handle.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Without a write function libcurl prints the body to stdout.
size_t dropBody(char *, size_t size, size_t count, void *)
{
    return size * count;
}

} // namespace

GetResponse get(const GetRequest &request)
{
    initialiseOnce();
    GetResponse response;
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    if (!curl) {
        response.error = QStringLiteral("Could not start an HTTP request.");
        return response;
    }
    curl_slist *list = nullptr;
    for (const auto &[name, value] : request.headers)
        list = curl_slist_append(list, QByteArray(name + ": " + value).constData());
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(list, curl_slist_free_all);

    CURL *h = curl.get();
    curl_easy_setopt(h, CURLOPT_URL, request.url.constData());
    curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    // A settings table must not turn the request into file:// or another protocol.
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L);
    // Time-outs by alarm signals do not mix with a GUI process.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::max(1, request.connectTimeoutMs)));
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max(1, request.totalTimeoutMs)));
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, dropBody);
    if (headers)
        curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.get());

    const CURLcode code = curl_easy_perform(h);
    if (code != CURLE_OK) {
        // Not the error buffer: its texts quote the address ("Could not resolve host: ...").
        response.timedOut = code == CURLE_OPERATION_TIMEDOUT;
        response.error = QString::fromUtf8(curl_easy_strerror(code));
        return response;
    }
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    response.answered = true;
    response.status = static_cast<int>(status);
    return response;
}

} // namespace orvane::http
