// VexloSoft tests — a counter on an emulated USB port: the usbdevfs requests libusb makes,
// answered on umockdev's worker thread by a simulated counter's firmware.
#include "EmulatedCounter.h"

#include <linux/usbdevice_fs.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>

namespace {

// Answers usbfs ioctls so that libusb can talk to a CSimCounter as if to a real port. Writes go to
// the counter at once, while reads wait in m_pendingReads until Pump finds a reply for them;
// Finish puts ended transfers into m_done, from where TryReap hands them back to the client that
// submitted them. Pump runs only as part of a reap, so replies and unplugging reach the queues
// when the host asks. The list of bad endpoints has a mutex, as it is read from outside the ioctl
// handler.
constexpr unsigned char ENDPOINT_OUT = 0x01;
constexpr unsigned char ENDPOINT_IN = 0x81;
// libusb asks again at once when nothing is ready: answering "try again" only after a
// millisecond keeps it from polling the node thousands of times a second.
constexpr guint REAP_RETRY_MS = 1;

usbdevfs_urb* UrbOf(UMockdevIoctlData* pData) {
    return reinterpret_cast<usbdevfs_urb*>(pData->data);
}

}  // namespace

// A reap that found nothing done yet, asked again on the worker thread's timer.
struct CEmulatedCounter::CPendingReap {
    CEmulatedCounter* pSelf;
    // Referenced when the reap is put off and released when the timer goes, so the client outlives
    // the wait.
    UMockdevIoctlClient* pClient;
    bool bBlocking;
};

CEmulatedCounter::CEmulatedCounter(std::shared_ptr<CSimCounter> pCounter)
    : m_pCounter(std::move(pCounter)), m_pHandler(umockdev_ioctl_base_new()) {
    // The handler gets a bare this, which is why the destructor disconnects it before anything
    // else.
    m_nSignal = g_signal_connect(m_pHandler, "handle-ioctl", G_CALLBACK(OnIoctl), this);
}

CEmulatedCounter::~CEmulatedCounter() {
    g_signal_handler_disconnect(m_pHandler, m_nSignal);
    // Each queued CUrb owns a reference to its data and one to its client, whichever list it has
    // reached.
    for (auto* pList : {&m_pendingReads, &m_pendingWrites, &m_done})
        for (CUrb& urb : *pList)
            Release(urb);
    ReleaseClaim(m_pClaimedBy);
    g_object_unref(m_pHandler);
}

// Sets the flag only. Transfers in flight end at the next Pump, and later requests see it through
// IsGone.
void CEmulatedCounter::Unplug() {
    m_bUnplugged = true;
}

std::vector<std::string> CEmulatedCounter::BadEndpoints() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_badEndpoints;
}

gboolean CEmulatedCounter::OnIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* pClient,
                                   gpointer pSelf) {
    auto* pDevice = static_cast<CEmulatedCounter*>(pSelf);
    const bool bHandled = pDevice->HandleIoctl(pClient);
    pDevice->m_nPendingReads = static_cast<int>(pDevice->m_pendingReads.size());
    return bHandled ? TRUE : FALSE;
}

bool CEmulatedCounter::IsGone() const {
    return m_bUnplugged || !m_pCounter->IsPresent();
}

// True means the request was answered or will be by the timer; false leaves the answer to
// umockdev.
bool CEmulatedCounter::HandleIoctl(UMockdevIoctlClient* pClient) {
    const gulong nRequest = umockdev_ioctl_client_get_request(pClient);
    UMockdevIoctlData* pArg = umockdev_ioctl_client_get_arg(pClient);
    switch (nRequest) {
        case USBDEVFS_GET_CAPABILITIES: {
            UMockdevIoctlData* pCaps =
                umockdev_ioctl_data_resolve(pArg, 0, sizeof(guint32), nullptr);
            if (pCaps == nullptr) {
                umockdev_ioctl_client_complete(pClient, -1, EFAULT);
                return true;
            }
            const guint32 nCaps = USBDEVFS_CAP_ZERO_PACKET | USBDEVFS_CAP_BULK_CONTINUATION |
                                  USBDEVFS_CAP_NO_PACKET_SIZE_LIM;
            std::memcpy(pCaps->data, &nCaps, sizeof nCaps);
            umockdev_ioctl_data_unref(pCaps);
            umockdev_ioctl_client_complete(pClient, 0, 0);
            return true;
        }
        case USBDEVFS_CLAIMINTERFACE:
        case USBDEVFS_DISCONNECT_CLAIM: {
            const int nErrno = IsGone() ? ENODEV : Claim(pClient);
            umockdev_ioctl_client_complete(pClient, nErrno ? -1 : 0, nErrno);
            return true;
        }
        case USBDEVFS_RELEASEINTERFACE:
            ReleaseClaim(pClient);
            umockdev_ioctl_client_complete(pClient, IsGone() ? -1 : 0, IsGone() ? ENODEV : 0);
            return true;
        case USBDEVFS_SETINTERFACE:
        case USBDEVFS_SETCONFIGURATION:
        case USBDEVFS_CLEAR_HALT:
        case USBDEVFS_RESETEP:
        case USBDEVFS_RESET:
            if (IsGone())
                umockdev_ioctl_client_complete(pClient, -1, ENODEV);
            else
                umockdev_ioctl_client_complete(pClient, 0, 0);
            return true;
        case USBDEVFS_GETDRIVER:
            // No kernel driver is bound to the counter's interface.
            umockdev_ioctl_client_complete(pClient, -1, ENODATA);
            return true;
        case USBDEVFS_SUBMITURB:
            Submit(pClient);
            return true;
        case USBDEVFS_DISCARDURB:
            Discard(pClient);
            return true;
        case USBDEVFS_REAPURB:
        case USBDEVFS_REAPURBNDELAY: {
            if (TryReap(pClient))
                return true;
            auto* pPending = new CPendingReap{this, pClient, nRequest == USBDEVFS_REAPURB};
            g_object_ref(pClient);
            GSource* pTimer = g_timeout_source_new(REAP_RETRY_MS);
            // The last function runs when the source is destroyed, whichever way the retry ends,
            // and is the one place that frees pPending.
            g_source_set_callback(pTimer, OnReapRetry, pPending, [](gpointer p) {
                auto* pReap = static_cast<CPendingReap*>(p);
                g_object_unref(pReap->pClient);
                delete pReap;
            });
            // The timer goes to the context of the thread handling this ioctl, so that a retry and
            // a request do not work on the queues at once.
            GMainContext* pContext = g_main_context_get_thread_default();
            g_source_attach(pTimer, pContext ? pContext : g_main_context_default());
            g_source_unref(pTimer);
            return true;
        }
        default:
            return false;  // umockdev answers ENOTTY, as a kernel that does not know the request
    }
}

int CEmulatedCounter::Claim(UMockdevIoctlClient* pClient) {
    // A claim blocks others only while its holder is still connected; one that ended without
    // releasing loses it to the next.
    if (m_pClaimedBy != nullptr && m_pClaimedBy != pClient &&
        umockdev_ioctl_client_get_connected(m_pClaimedBy))
        return EBUSY;
    ReleaseClaim(m_pClaimedBy);
    m_pClaimedBy = pClient;
    g_object_ref(pClient);
    return 0;
}

// Does nothing for null or for a client that does not hold the claim, so a stray release cannot
// take it from another.
void CEmulatedCounter::ReleaseClaim(UMockdevIoctlClient* pClient) {
    if (pClient == nullptr || pClient != m_pClaimedBy)
        return;
    g_object_unref(m_pClaimedBy);
    m_pClaimedBy = nullptr;
}

// TryReap has already answered the client when it returns true, so nothing more may be sent.
// Otherwise a blocking reap tries again after each interval, and a non-blocking one ends with
// EAGAIN after this one try.
gboolean CEmulatedCounter::OnReapRetry(gpointer p) {
    auto* pReap = static_cast<CPendingReap*>(p);
    const bool bReaped = pReap->pSelf->TryReap(pReap->pClient);
    pReap->pSelf->m_nPendingReads = static_cast<int>(pReap->pSelf->m_pendingReads.size());
    if (bReaped)
        return G_SOURCE_REMOVE;
    if (pReap->bBlocking)
        return G_SOURCE_CONTINUE;
    umockdev_ioctl_client_complete(pReap->pClient, -1, EAGAIN);
    return G_SOURCE_REMOVE;
}

void CEmulatedCounter::Submit(UMockdevIoctlClient* pClient) {
    UMockdevIoctlData* pArg = umockdev_ioctl_client_get_arg(pClient);
    UMockdevIoctlData* pData = umockdev_ioctl_data_resolve(pArg, 0, sizeof(usbdevfs_urb), nullptr);
    if (pData == nullptr) {
        umockdev_ioctl_client_complete(pClient, -1, EFAULT);
        return;
    }
    usbdevfs_urb* pUrb = UrbOf(pData);
    const unsigned char nEndpoint = pUrb->endpoint;
    // Only bulk transfers on the two endpoints are served. Any other is noted as text, such as
    // "0x82", for BadEndpoints to return, and refused before it is queued.
    if (pUrb->type != USBDEVFS_URB_TYPE_BULK ||
        (nEndpoint != ENDPOINT_OUT && nEndpoint != ENDPOINT_IN)) {
        char szEndpoint[8];
        std::snprintf(szEndpoint, sizeof szEndpoint, "0x%02x", nEndpoint);
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_badEndpoints.push_back(szEndpoint);
        }
        umockdev_ioctl_data_unref(pData);
        // What usbfs answers for an endpoint the claimed interface does not have.
        umockdev_ioctl_client_complete(pClient, -1, ENOENT);
        return;
    }
    if (IsGone()) {
        umockdev_ioctl_data_unref(pData);
        umockdev_ioctl_client_complete(pClient, -1, ENODEV);
        return;
    }
    if (pUrb->buffer_length > 0) {
        // Resolving points the URB's buffer at a local copy that reaping writes back.
        UMockdevIoctlData* pBuffer =
            umockdev_ioctl_data_resolve(pData, offsetof(usbdevfs_urb, buffer),
                                        static_cast<gsize>(pUrb->buffer_length), nullptr);
        if (pBuffer == nullptr) {
            umockdev_ioctl_data_unref(pData);
            umockdev_ioctl_client_complete(pClient, -1, EFAULT);
            return;
        }
        // The URB's data keeps the resolved buffer, so this reference can go though pUrb->buffer
        // is used below.
        umockdev_ioctl_data_unref(pBuffer);
    }
    g_object_ref(pClient);
    // client_addr is the URB's address in the host's program, by which Discard finds it again.
    CUrb urb{pClient, pData, pData->client_addr};
    if (nEndpoint == ENDPOINT_IN) {
        m_pendingReads.push_back(urb);
    } else {
        std::string strError;
        const auto* pBytes = static_cast<const unsigned char*>(pUrb->buffer);
        // Accepted bytes finish the write at once. When they are refused, a counter that is gone
        // ends it with ENODEV and a present one leaves it hanging.
        if (m_pCounter->ReceiveCommand(pBytes, static_cast<std::size_t>(pUrb->buffer_length),
                                       strError))
            Finish(urb, 0, static_cast<std::size_t>(pUrb->buffer_length));
        else if (!m_pCounter->IsPresent())
            Finish(urb, -ENODEV, 0);
        else
            m_pendingWrites.push_back(urb);  // never taken: the host's time-out cancels it
    }
    // Success here only means the transfer was taken in; how it ended is told when it is reaped.
    umockdev_ioctl_client_complete(pClient, 0, 0);
}

void CEmulatedCounter::Discard(UMockdevIoctlClient* pClient) {
    UMockdevIoctlData* pArg = umockdev_ioctl_client_get_arg(pClient);
    gulong nAddress = 0;
    // The argument is itself the address of the host's URB, so its bytes are read as a number and
    // not followed.
    std::memcpy(&nAddress, pArg->data, sizeof nAddress);
    for (auto* pList : {&m_pendingReads, &m_pendingWrites}) {
        const auto it = std::find_if(pList->begin(), pList->end(), [&](const CUrb& urb) {
            // The client is compared too, as two programs may use the same address.
            return urb.pClient == pClient && urb.nClientAddress == nAddress;
        });
        if (it == pList->end())
            continue;
        const CUrb urb = *it;
        pList->erase(it);
        // A cancelled transfer isn't dropped: it goes to m_done with ENOENT, and the host still
        // has to reap it.
        Finish(urb, -ENOENT, 0);
        umockdev_ioctl_client_complete(pClient, 0, 0);
        return;
    }
    // Already completed: the host reaps it as it is.
    umockdev_ioctl_client_complete(pClient, -1, EINVAL);
}

void CEmulatedCounter::Pump() {
    // A read of a program that has gone must not swallow the next program's reply.
    for (auto it = m_pendingReads.begin(); it != m_pendingReads.end();) {
        if (umockdev_ioctl_client_get_connected(it->pClient)) {
            ++it;
            continue;
        }
        Release(*it);
        it = m_pendingReads.erase(it);
    }
    while (!m_pendingReads.empty()) {
        std::vector<unsigned char> bytes;
        const CSimCounter::CPoll poll =
            IsGone() ? CSimCounter::CPoll::Unplugged : m_pCounter->TakeReadyReply(bytes);
        if (poll == CSimCounter::CPoll::NotYet)
            return;
        if (poll == CSimCounter::CPoll::Unplugged)
            break;
        CUrb urb = m_pendingReads.front();
        m_pendingReads.pop_front();
        usbdevfs_urb* pUrb = UrbOf(urb.pData);
        // Cut to the host's buffer: a reply of 64 bytes for a buffer of 16 copies 16. A negative
        // buffer length counts as 0.
        const std::size_t nLength =
            std::min(bytes.size(), static_cast<std::size_t>(std::max(pUrb->buffer_length, 0)));
        if (nLength > 0)
            std::memcpy(pUrb->buffer, bytes.data(), nLength);
        Finish(urb, 0, nLength);
    }
    if (!IsGone())
        return;
    // Pulled out: every transfer in flight ends as usbfs ends it.
    for (auto* pList : {&m_pendingReads, &m_pendingWrites}) {
        while (!pList->empty()) {
            // Finish takes a copy, so the front can be removed after it; the references move along
            // with the copy.
            Finish(pList->front(), -ENODEV, 0);
            pList->pop_front();
        }
    }
}

void CEmulatedCounter::Finish(CUrb urb, int nStatus, std::size_t nLength) {
    usbdevfs_urb* pUrb = UrbOf(urb.pData);
    pUrb->status = nStatus;
    pUrb->actual_length = static_cast<int>(nLength);
    m_done.push_back(urb);
}

// True means the client has its answer, even an error; false means nothing was sent and the caller
// must try later or refuse.
bool CEmulatedCounter::TryReap(UMockdevIoctlClient* pClient) {
    Pump();
    const auto it = std::find_if(m_done.begin(), m_done.end(),
                                 [&](const CUrb& urb) { return urb.pClient == pClient; });
    if (it == m_done.end()) {
        // Finished transfers go out first: ENODEV answers the reap only when none is left for this
        // client.
        if (!IsGone())
            return false;
        umockdev_ioctl_client_complete(pClient, -1, ENODEV);
        return true;
    }
    CUrb urb = *it;
    m_done.erase(it);
    UMockdevIoctlData* pArg = umockdev_ioctl_client_get_arg(pClient);
    UMockdevIoctlData* pPointer = umockdev_ioctl_data_resolve(pArg, 0, sizeof(gpointer), nullptr);
    if (pPointer == nullptr) {
        Release(urb);
        umockdev_ioctl_client_complete(pClient, -1, EFAULT);
        return true;
    }
    // The host's pointer now names its own URB again, with status, length and data written back.
    umockdev_ioctl_data_set_ptr(pPointer, 0, urb.pData);
    umockdev_ioctl_data_unref(pPointer);
    Release(urb);
    umockdev_ioctl_client_complete(pClient, 0, 0);
    return true;
}

// Undoes the two references a CUrb holds since Submit, so it must run just once per transfer.
void CEmulatedCounter::Release(CUrb& urb) {
    umockdev_ioctl_data_unref(urb.pData);
    g_object_unref(urb.pClient);
}
