#pragma once

#include <boost/beast/http.hpp>
#include <string>

namespace tsubahaki::server::http {

using Request = boost::beast::http::request<boost::beast::http::string_body>;
using Response = boost::beast::http::response<boost::beast::http::string_body>;

// The headers every answer carries, the API's too: what the page needs and no more.
void addPageHeaders(Response& response);

// A file of the site's folder as the page is meant to be served: its type by name, revalidated
// each time (ETag, 304), gzipped when the browser takes it; 400 for a path that could reach
// outside the folder or means two things, 404 for a folder or anything missing.
Response serveSite(const std::string& root, const Request& request);

}  // namespace tsubahaki::server::http
