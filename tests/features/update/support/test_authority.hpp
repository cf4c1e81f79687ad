#pragma once
// Throwaway certificate authorities and server certificates for loopback HTTPS.

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <memory>
#include <string>

namespace pelko::testing {

struct PkeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct X509Free {
  void operator()(X509* cert) const { X509_free(cert); }
};
using PkeyPtr = std::unique_ptr<EVP_PKEY, PkeyFree>;
using X509Ptr = std::unique_ptr<X509, X509Free>;

struct KeyAndCertificate {
  PkeyPtr key;
  X509Ptr certificate;
};

// A self-signed CA made at run time; it signs certificates for 127.0.0.1.
class TestAuthority {
 public:
  explicit TestAuthority(const std::string& name);

  // A server certificate for IP 127.0.0.1 and DNS localhost.
  KeyAndCertificate issue_loopback_certificate() const;
  // The CA certificate as PEM text.
  std::string certificate_pem() const;

 private:
  KeyAndCertificate own_;
};

}  // namespace pelko::testing
