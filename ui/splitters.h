#pragma once

#include <QSize>
#include <QWidget>

#include <vector>

// A grid of panes whose rows and columns take the sizes the program gives them. Nothing lets
// the user drag the bars between the panes, and the cursor over a bar stays the ordinary arrow.
class CFixedSplitterWnd : public QWidget {
    Q_OBJECT

public:
    CFixedSplitterWnd(int rows, int columns, QWidget* parent = nullptr);

    int row_count() const { return static_cast<int>(rows_.size()); }
    int column_count() const { return static_cast<int>(columns_.size()); }

    // Puts `pane` at (row, column) and makes it a child of the splitter.
    void set_pane(int row, int column, QWidget* pane);
    QWidget* pane(int row, int column) const;

    // Every row or column but the last gets its ideal size where there is room (none when the
    // ideal is below the minimum); the last one takes what is left.
    void set_row_info(int row, int ideal, int minimum);
    void set_column_info(int column, int ideal, int minimum);
    // Puts every pane at its place for the splitter's current size.
    void recalc_layout();

    // Pixels between two neighbouring panes, across and down.
    QSize gap() const { return gap_; }

protected:
    // `draw_bar`: whether the gap is painted as a bar with an edge along each pane.
    void set_layout_values(QSize gap, bool draw_bar);

    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct Track {
        int ideal = 0;
        int minimum = 0;
    };
    struct Span {
        int start;
        int size;
    };

    static std::vector<Span> lay_out(const std::vector<Track>& tracks, int length, int gap);

    std::vector<Track> rows_;
    std::vector<Track> columns_;
    std::vector<QWidget*> panes_; // row-major
    QSize gap_{8, 8};
    bool draw_bar_ = true;
};

// The fixed splitter without a visible bar: only a 3-pixel gap between its panes.
class CFlatSplitterWnd : public CFixedSplitterWnd {
    Q_OBJECT

public:
    CFlatSplitterWnd(int rows, int columns, QWidget* parent = nullptr);
};
