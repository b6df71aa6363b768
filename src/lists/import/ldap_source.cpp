// One connection, one search, read page by page. Every call to the
// library that can fail is checked, and its failure is said in the words
// of the library and of the server (its diagnostic message).
#include "lists/import/ldap_source.h"

#include <ldap.h>
#include <netdb.h>
#include <poll.h>
#include <sasl/sasl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "lists/import/password_file.h"
#include "lists/import/record_queue.h"
#include "text/ascii_case.h"

namespace kyn {
namespace {

constexpr int kPageSize = 1000;  // what Active Directory gives at most by default
constexpr int kConnectSeconds = 10;
constexpr int kAnswerSeconds = 300;
constexpr std::size_t kBatchRecords = 256;  // handed to the maker of people at once

struct UrlFreer {
  void operator()(LDAPURLDesc* url) const { ldap_free_urldesc(url); }
};
using ParsedUrl = std::unique_ptr<LDAPURLDesc, UrlFreer>;

struct MessageFreer {
  void operator()(LDAPMessage* message) const { ldap_msgfree(message); }
};
using Answer = std::unique_ptr<LDAPMessage, MessageFreer>;

struct ControlsFreer {
  void operator()(LDAPControl** controls) const { ldap_controls_free(controls); }
};
using Controls = std::unique_ptr<LDAPControl*, ControlsFreer>;

// Where the next page begins, as the server said; the library's memory.
struct PageCookie {
  PageCookie() = default;
  ~PageCookie() { ber_memfree(value.bv_val); }
  PageCookie(const PageCookie&) = delete;
  PageCookie& operator=(const PageCookie&) = delete;
  berval value{0, nullptr};
};

std::string url_fault(int code) {
  switch (code) {
    case LDAP_URL_ERR_BADSCHEME:
      return "it does not begin with ldap://, ldaps:// or ldapi://";
    case LDAP_URL_ERR_BADHOST:
      return "its host or port is wrong";
    case LDAP_URL_ERR_BADSCOPE:
      return "its scope is none of base, one, sub";
    case LDAP_URL_ERR_BADFILTER:
      return "its filter is wrong";
    case LDAP_URL_ERR_BADEXTS:
      return "its extensions are wrong";
    default:
      return "it is not written as RFC 4516 says";
  }
}

// What the URL's extensions ask for. A critical one ("!name") the import
// does not understand stops it, as RFC 4516 says.
struct Extensions {
  std::string bind_dn;
  bool start_tls = false;
};

Extensions read_extensions(const LDAPURLDesc& url) {
  Extensions extensions;
  if (url.lud_exts == nullptr) return extensions;
  for (char** each = url.lud_exts; *each != nullptr; ++each) {
    std::string_view extension = *each;
    const bool critical = extension.starts_with('!');
    if (critical) extension.remove_prefix(1);
    const std::size_t equals = extension.find('=');
    const std::string_view name = extension.substr(0, equals);
    const std::string_view value =
        equals == std::string_view::npos ? std::string_view() : extension.substr(equals + 1);
    if (equal_ignoring_ascii_case(name, "bindname") ||
        equal_ignoring_ascii_case(name, "x-bindname"))
      extensions.bind_dn = value;
    else if (equal_ignoring_ascii_case(name, "StartTLS") ||
             equal_ignoring_ascii_case(name, "x-StartTLS") || name == "1.3.6.1.4.1.1466.20037")
      extensions.start_tls = true;
    else if (critical)
      throw SourceFault("the URL asks for the extension " + std::string(name) +
                        " as critical, which the import does not know");
  }
  return extensions;
}

bool is_loopback(std::string_view host) {
  return host.empty() || host == "localhost" || host.starts_with("127.") || host == "::1" ||
         host == "[::1]";
}

class Directory {
 public:
  Directory(const LDAPURLDesc& url, const DirectoryAccess& access, bool tls)
      : tls_(tls),
        host_(url.lud_host != nullptr ? url.lud_host : ""),
        port_(url.lud_port != 0 ? url.lud_port
                                : (equal_ignoring_ascii_case(url.lud_scheme, "ldaps") ? 636 : 389)),
        ca_file_(access.ca_file) {
    // The server's address alone: the rest of the URL is the search's.
    LDAPURLDesc server{};
    server.lud_scheme = url.lud_scheme;
    server.lud_host = url.lud_host;
    server.lud_port = url.lud_port;
    server.lud_scope = LDAP_SCOPE_DEFAULT;
    char* const uri = ldap_url_desc2str(&server);
    if (uri == nullptr) throw SourceFault("the server's address cannot be read from the URL");
    const int initialized = ldap_initialize(&ld_, uri);
    ldap_memfree(uri);
    if (initialized != LDAP_SUCCESS) fail("the URL names no server it can reach", initialized);
    const int version = LDAP_VERSION3;
    set(LDAP_OPT_PROTOCOL_VERSION, &version);
    set(LDAP_OPT_REFERRALS, LDAP_OPT_OFF);
    const timeval connect{kConnectSeconds, 0};
    set(LDAP_OPT_NETWORK_TIMEOUT, &connect);
    const timeval answer{kAnswerSeconds, 0};
    set(LDAP_OPT_TIMEOUT, &answer);
    // The server's certificate is always checked, whatever ldap.conf says.
    const int demand = LDAP_OPT_X_TLS_DEMAND;
    set(LDAP_OPT_X_TLS_REQUIRE_CERT, &demand);
    if (!access.ca_file.empty()) set(LDAP_OPT_X_TLS_CACERTFILE, access.ca_file.c_str());
    const int server_context = 0;
    if (ldap_set_option(ld_, LDAP_OPT_X_TLS_NEWCTX, &server_context) != LDAP_OPT_SUCCESS)
      fail("TLS cannot be set up" + (access.ca_file.empty()
                                         ? std::string()
                                         : " with the CA file " + access.ca_file.string()),
           LDAP_OTHER);
  }
  ~Directory() { ldap_unbind_ext_s(ld_, nullptr, nullptr); }
  Directory(const Directory&) = delete;
  Directory& operator=(const Directory&) = delete;

  void start_tls() {
    const int status = ldap_start_tls_s(ld_, nullptr, nullptr);
    if (status != LDAP_SUCCESS) fail("StartTLS failed", status);
  }

  void simple_bind(const std::string& dn, const std::filesystem::path& password_file) {
    std::string password = read_password_file(password_file);
    berval secret{password.size(), password.data()};
    const int status =
        ldap_sasl_bind_s(ld_, dn.c_str(), LDAP_SASL_SIMPLE, &secret, nullptr, nullptr, nullptr);
    forget_password(password);
    if (status != LDAP_SUCCESS) fail("the bind as " + dn + " failed", status);
  }

  void sasl_bind(const std::string& mechanism) {
    const int status = ldap_sasl_interactive_bind_s(ld_, nullptr, mechanism.c_str(), nullptr,
                                                    nullptr, LDAP_SASL_QUIET, answer_sasl, nullptr);
    if (status != LDAP_SUCCESS) fail("the SASL " + mechanism + " bind failed", status);
  }

  // The search, or with `cookie` one page of it, each entry handed to
  // `take` as it arrives (so the reading goes on while the server sends
  // the rest). `cookie` in: where the page begins (empty for the first),
  // out: where the next begins (empty after the last). Returns the
  // search's status where it is LDAP_SUCCESS or, asked at once, the end
  // of the answer at the server's limit; fails otherwise.
  template <typename Take>
  int search(const LDAPURLDesc& url, const std::vector<char*>& attributes, berval* cookie,
             std::int64_t& entries, Take take) {
    const bool paged = cookie != nullptr;
    LDAPControl* control = nullptr;
    if (paged && ldap_create_page_control(ld_, kPageSize, cookie->bv_len > 0 ? cookie : nullptr, 0,
                                          &control) != LDAP_SUCCESS)
      fail("the paged search cannot be asked for", LDAP_NO_MEMORY);
    LDAPControl* controls[] = {control, nullptr};
    timeval answer{kAnswerSeconds, 0};
    const char* filter = url.lud_filter != nullptr ? url.lud_filter : "(objectClass=*)";
    const int scope = url.lud_scope == LDAP_SCOPE_DEFAULT ? LDAP_SCOPE_BASE : url.lud_scope;
    int id = 0;
    const int sent =
        ldap_search_ext(ld_, url.lud_dn != nullptr ? url.lud_dn : "", scope, filter,
                        const_cast<char**>(attributes.data()), 0, paged ? controls : nullptr,
                        nullptr, &answer, LDAP_NO_LIMIT, &id);
    if (control != nullptr) ldap_control_free(control);
    if (sent != LDAP_SUCCESS) fail_search(sent, entries, paged);
    for (;;) {
      LDAPMessage* raw = nullptr;
      const int kind = ldap_result(ld_, id, LDAP_MSG_ONE, &answer, &raw);
      Answer message(raw);
      if (kind == 0)
        fail("the server did not answer within " + std::to_string(kAnswerSeconds) + " s",
             LDAP_TIMEOUT);
      if (kind < 0) {
        int status = LDAP_OTHER;
        ldap_get_option(ld_, LDAP_OPT_RESULT_CODE, &status);
        fail_search(status, entries, paged);
      }
      if (kind == LDAP_RES_SEARCH_ENTRY) {
        take(message.get());
        ++entries;
        continue;
      }
      if (kind != LDAP_RES_SEARCH_RESULT) continue;  // a reference elsewhere: not followed
      int status = LDAP_OTHER;
      LDAPControl** returned = nullptr;
      if (ldap_parse_result(ld_, message.get(), &status, nullptr, nullptr, nullptr, &returned, 0) !=
          LDAP_SUCCESS)
        fail("the server's answer cannot be read", LDAP_DECODING_ERROR);
      const Controls returned_controls(returned);
      if (paged) {
        ber_memfree(cookie->bv_val);
        *cookie = {0, nullptr};
        if (LDAPControl* response =
                ldap_control_find(LDAP_CONTROL_PAGEDRESULTS, returned_controls.get(), nullptr)) {
          ber_int_t estimate = 0;
          if (ldap_parse_pageresponse_control(ld_, response, &estimate, cookie) != LDAP_SUCCESS)
            fail("the server's paged answer cannot be read", LDAP_DECODING_ERROR);
        }
      }
      if (status == LDAP_SUCCESS || (!paged && ends_at_a_limit(status))) return status;
      fail_search(status, entries, paged);
    }
  }

  static bool ends_at_a_limit(int status) {
    return status == LDAP_SIZELIMIT_EXCEEDED || status == LDAP_ADMINLIMIT_EXCEEDED;
  }

  LDAP* get() const { return ld_; }

 private:
  template <typename Value>
  void set(int option, const Value* value) {
    if (ldap_set_option(ld_, option, value) != LDAP_OPT_SUCCESS)
      fail("the connection cannot be set up", LDAP_OTHER);
  }
  void set(int option, void* value) {
    if (ldap_set_option(ld_, option, value) != LDAP_OPT_SUCCESS)
      fail("the connection cannot be set up", LDAP_OTHER);
  }

  // SASL's questions answered with their defaults: nothing is asked of
  // the user (no terminal is needed), and EXTERNAL and GSSAPI need no more.
  static int answer_sasl(LDAP*, unsigned, void*, void* questions) {
    for (auto* question = static_cast<sasl_interact_t*>(questions);
         question->id != SASL_CB_LIST_END; ++question) {
      const char* answer = question->defresult != nullptr ? question->defresult : "";
      question->result = answer;
      question->len = static_cast<unsigned>(std::strlen(answer));
    }
    return LDAP_SUCCESS;
  }

  [[noreturn]] void fail_search(int status, std::int64_t entries, bool paged) {
    if (ends_at_a_limit(status))
      fail("the server's size limit ended its answer after " + std::to_string(entries) +
               " entries" + (paged ? ", asked for page by page too" : ""),
           status);
    if (status == LDAP_NO_SUCH_OBJECT) fail("the base DN is not on the server", status);
    if (status == LDAP_FILTER_ERROR) fail("the server takes no such filter", status);
    fail("the search failed", status);
  }

  // The cause, with the library's word for the status and the server's
  // message, if any.
  [[noreturn]] void fail(const std::string& what, int status) {
    std::string cause = what + ": " + ldap_err2string(status);
    char* message = nullptr;
    if (ld_ != nullptr &&
        ldap_get_option(ld_, LDAP_OPT_DIAGNOSTIC_MESSAGE, &message) == LDAP_OPT_SUCCESS &&
        message != nullptr) {
      // The library's own "(unknown error code)" tells nothing.
      if (*message != '\0' && std::strcmp(message, "(unknown error code)") != 0)
        cause += " (" + std::string(message) + ")";
      ldap_memfree(message);
    }
    if (status == LDAP_SERVER_DOWN || status == LDAP_CONNECT_ERROR) {
      // The library says no more of TLS than that the connection failed:
      // a server that takes a connection tells it was TLS.
      if (tls_ && reachable(host_, port_))
        throw SourceFault("TLS with the server failed: its certificate is not one " +
                          (ca_file_.empty() ? std::string("the system's CAs vouch for")
                                            : "the CA file " + ca_file_.string() + " vouches for") +
                          " (or not for the host " + host_ + "), and nothing goes in plain text (" +
                          what + ": " + ldap_err2string(status) + ")");
      cause = "cannot reach the server: " + cause;
    }
    throw SourceFault(cause);
  }

  // Whether a TCP connection to the server can be made within a moment.
  static bool reachable(const std::string& host, int port) {
    if (host.empty() || port <= 0) return false;
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0)
      return false;
    bool connected = false;
    for (addrinfo* each = found; each != nullptr && !connected; each = each->ai_next) {
      const int fd = ::socket(each->ai_family, each->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK,
                              each->ai_protocol);
      if (fd < 0) continue;
      if (::connect(fd, each->ai_addr, each->ai_addrlen) == 0) {
        connected = true;
      } else if (errno == EINPROGRESS) {
        pollfd wait{fd, POLLOUT, 0};
        int error = 0;
        socklen_t size = sizeof error;
        connected = ::poll(&wait, 1, kConnectSeconds * 1000) == 1 &&
                    ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
      }
      ::close(fd);
    }
    ::freeaddrinfo(found);
    return connected;
  }

  LDAP* ld_ = nullptr;
  bool tls_ = false;
  std::string host_;
  int port_ = 0;
  std::filesystem::path ca_file_;
};

// One entry as a record, its values read in place from the message.
void take_entry(LDAP* ld, LDAPMessage* entry, SourceRecord& record) {
  record.clear_values();
  BerElement* walk = nullptr;
  berval dn{0, nullptr};
  if (ldap_get_dn_ber(ld, entry, &walk, &dn) != LDAP_SUCCESS) {
    if (walk != nullptr) ber_free(walk, 0);
    return;
  }
  record.origin.assign(dn.bv_val, dn.bv_len);
  berval attribute{0, nullptr};
  berval* values = nullptr;
  while (ldap_get_attribute_ber(ld, entry, walk, &attribute, &values) == LDAP_SUCCESS &&
         attribute.bv_val != nullptr) {
    const std::string_view name(attribute.bv_val, attribute.bv_len);
    if (values != nullptr) {
      for (berval* value = values; value->bv_val != nullptr; ++value)
        record.add_copy(name, std::string_view(value->bv_val, value->bv_len));
      ber_memfree(values);
      values = nullptr;
    }
  }
  ber_free(walk, 0);
}

// The whole session with the server, on the reading thread: each entry
// goes into the batch being filled, a full batch to the queue.
void read_directory(const std::string& url_text, const DirectoryAccess& access,
                    const std::vector<std::string>& fields, RecordQueue& queue) {
  LDAPURLDesc* parsed = nullptr;
  const int parsing = ldap_url_parse(url_text.c_str(), &parsed);
  if (parsing != LDAP_URL_SUCCESS) throw SourceFault("no LDAP URL: " + url_fault(parsing));
  const ParsedUrl url(parsed);
  const Extensions extensions = read_extensions(*url);
  const std::string scheme = fold_ascii_case(url->lud_scheme != nullptr ? url->lud_scheme : "");
  const bool local = scheme == "ldapi";
  const bool tls = scheme == "ldaps" || access.start_tls || extensions.start_tls;
  const std::string bind_dn = !extensions.bind_dn.empty() ? extensions.bind_dn : access.bind_dn;

  Directory directory(*url, access, tls);
  if (tls && scheme != "ldaps") directory.start_tls();
  if (!access.sasl_mechanism.empty()) {
    directory.sasl_bind(access.sasl_mechanism);
  } else if (!bind_dn.empty()) {
    if (access.password_file.empty())
      throw SourceFault("a bind as " + bind_dn + " needs [import] password_file");
    if (!tls && !local && !is_loopback(url->lud_host != nullptr ? url->lud_host : ""))
      throw SourceFault(
          "a simple bind over ldap:// would send the password in plain text: use ldaps:// or "
          "StartTLS ([import] start_tls = true)");
    directory.simple_bind(bind_dn, access.password_file);
  }

  std::vector<std::string> asked;
  if (url->lud_attrs != nullptr) {
    for (char** attribute = url->lud_attrs; *attribute != nullptr; ++attribute)
      asked.emplace_back(*attribute);
  } else {
    asked = fields;
    asked.emplace_back("objectClass");
  }
  std::vector<char*> attributes;
  for (std::string& attribute : asked) attributes.push_back(attribute.data());
  attributes.push_back(nullptr);

  std::int64_t entries = 0;
  std::int64_t pages = 0;
  std::unique_ptr<RecordBatch> batch = queue.empty_batch();
  const auto send = [&] {
    batch->pages = pages;
    queue.push(std::move(batch));
    batch = queue.empty_batch();
  };
  const auto take = [&](LDAPMessage* entry) {
    if (batch->used == batch->records.size()) batch->records.emplace_back();
    take_entry(directory.get(), entry, batch->records[batch->used++]);
    if (batch->used == kBatchRecords) send();
  };
  // Asked at once first: a server answers a whole search at once faster
  // than page by page. One whose limit ends that answer is asked again
  // from the start, page by page, which reads past the limit.
  if (directory.search(*url, attributes, nullptr, entries, take) == LDAP_SUCCESS) {
    send();
    return;
  }
  send();
  batch->start_over = true;
  entries = 0;
  PageCookie cookie;
  do {
    ++pages;
    directory.search(*url, attributes, &cookie.value, entries, take);
  } while (cookie.value.bv_len > 0);
  send();
}

}  // namespace

// The records are read on a thread of their own, which owns the
// connection, while this one makes people of them.
void read_ldap_source(const std::string& url_text, const DirectoryAccess& access,
                      const std::vector<std::string>& fields, SourceRecordSink& sink,
                      ImportProgress& progress) {
  RecordQueue queue;
  std::thread reader([&] {
    try {
      read_directory(url_text, access, fields, queue);
      queue.finish();
    } catch (const RecordQueue::Stopped&) {
      queue.finish();
    } catch (...) {
      queue.finish(std::current_exception());
    }
  });
  try {
    std::int64_t records = 0;
    while (std::unique_ptr<RecordBatch> batch = queue.pop()) {
      if (batch->start_over) {
        sink.start_over();
        records = 0;
      }
      for (std::size_t i = 0; i < batch->used; ++i) {
        sink.take(batch->records[i]);
        progress.read_so_far(++records, batch->pages);
      }
      queue.recycle(std::move(batch));
    }
  } catch (...) {
    queue.stop();
    reader.join();
    throw;
  }
  reader.join();
}

}  // namespace kyn
